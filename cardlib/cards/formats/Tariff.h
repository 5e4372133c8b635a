// The step tariffs that RF and sector cards carry, and their dates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cardlib/cards/CardFields.h"

namespace vorn::cardlib {

// Four prices in a row. A record without steps has the first alone, and zeros in the others.
struct Prices {
  size_t at;
  size_t digits;  // Hexadecimal ones, for each price.

  template <class Record>
  void Put(ByteSpan image, const Record& rec, int32_t per_unit) const {
    const float single[] = {rec.Price0, 0, 0, 0};
    for (size_t i = 0; i < 4; ++i) {
      const float price = rec.StepMode == 0 ? single[i] : rec.Price[i];
      PutScaled(Field(i), image, price, per_unit, VORN_BAD_PRICE);
    }
  }

  template <class Record>
  void Get(ByteView image, Record& rec, int32_t per_unit) const {
    for (size_t i = 0; i < 4; ++i) rec.Price[i] = InUnits(Field(i).Get(image), per_unit);
  }

 private:
  HexDigits Field(size_t i) const { return {{Hi(at).index + i * digits}, digits}; }
};

// The three quantities at which the price changes.
struct Steps {
  HexDigits fields[3];

  static constexpr Steps OnRfCard(size_t at) {
    return {{{Hi(at), 2}, {Hi(at + 1), 3}, {Lo(at + 2), 3}}};
  }
  static constexpr Steps OnSectorCard(size_t at) {
    return {{{Hi(at), 6}, {Hi(at + 3), 6}, {Hi(at + 6), 6}}};
  }

  // Leaves the image as it is for a record without steps.
  template <class Record>
  void Put(ByteSpan image, const Record& rec, int32_t per_unit = 1) const {
    if (rec.StepMode == 0) return;
    for (size_t i = 0; i < 3; ++i) {
      PutScaled(fields[i], image, rec.StepQty[i], per_unit, VORN_BAD_STEP_QTY);
    }
  }

  // They are read as hundredths, although they are written as whole units.
  template <class Record>
  void Get(ByteView image, Record& rec) const {
    for (size_t i = 0; i < 3; ++i) rec.StepQty[i] = InUnits(fields[i].Get(image), 100);
  }
};

// When a tariff takes effect: year, month, day and hour, in two digits each.
struct TariffStart {
  size_t at;

  // Refuses a number that is no date with `code`.
  void Put(ByteSpan image, double date, int32_t code) const;
};

// The day on which the meter wrote: the year since 2000, month and day, in two digits each.
struct ReadingDay {
  size_t at;

  // Throws when that is no date.
  double Get(ByteView image) const;
};

}  // namespace vorn::cardlib
