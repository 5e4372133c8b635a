#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "cardlib/cards/CardFields.h"
#include "cardlib/reader/CardTypes.h"

namespace vorn::cardlib {

// A setting card while it is being composed: its medium, its bytes at their card addresses, and the
// ranges of them to write. The calls chain, and so refuse a card's arguments from left to right.
class SettingCard {
 public:
  struct Range {
    int32_t start;
    int32_t length;
  };

  SettingCard(CardKind kind, int32_t start, int32_t length)
      : kind_(kind), ranges_{{start, length}} {}

  // A further range, written after the others.
  SettingCard& Then(int32_t start, int32_t length);
  SettingCard& ThenByte(int32_t at, int64_t value) { return Then(at, 1).Byte(at, value); }

  // For a key-press card that goes out in the long form whatever the reader.
  SettingCard& InLongForm();

  // For an S50 card whose sector 1 is scrambled with the card's UID.
  SettingCard& Scrambled();

  // Codes and counters: a value is taken modulo 256.
  SettingCard& Byte(size_t at, int64_t value);

  // Two decimal digits a byte.
  SettingCard& Bcd(size_t at, std::initializer_list<int> values);

  SettingCard& Copy(size_t at, ByteView bytes);

  template <size_t Width>
  SettingCard& Put(const Mark<Width>& mark) {
    return Copy(mark.at, mark.bytes);
  }

  template <class Field>
  SettingCard& Put(const Field& field, int64_t value, int32_t too_wide = VORN_ERROR) {
    PutOrRefuse(field, image_, value, too_wide);
    return *this;
  }

  // The check is worked out when the card is complete, before those that were added earlier, since
  // a frame's check may cover it.
  template <class Check>
  SettingCard& With(const Check& check) {
    seals_.emplace_back([check](ByteSpan image) { check.Seal(image); });
    return *this;
  }

  CardImage SealedImage() const;
  CardKind kind() const { return kind_; }
  const std::vector<Range>& ranges() const { return ranges_; }
  bool scrambled() const { return scrambled_; }

 private:
  CardKind kind_;
  std::vector<Range> ranges_;
  CardImage image_{};
  std::vector<std::function<void(ByteSpan)>> seals_;
  bool scrambled_ = false;
};

// The argument itself, unless it is refused.
int32_t Within(int32_t value, int32_t low, int32_t high, int32_t code);

// A load, alarm or hoarding limit of two bytes.
inline int32_t Limit(int32_t value, int32_t code) { return Within(value, 1, Le16::kMax, code); }

// The byte that stands for mode 0, 1 and so on. Any other mode is refused.
uint8_t ModeByte(int32_t mode, std::initializer_list<uint8_t> bytes);

// The date in a text from the host.
double DateOf(std::string_view text, int32_t code);

// The two digits of a year. A meter would take those of another century for this one.
int YearDigits(int year, int32_t code);

}  // namespace vorn::cardlib
