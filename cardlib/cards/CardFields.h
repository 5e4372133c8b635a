// What the card formats share beyond plain fields: check values, dates, and values that must fit.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cardlib/reader/CRC16.h"
#include "cardlib/reader/SysFunctionUnit.h"
#include "common/Fields.h"
#include "common/Numbers.h"
#include "common/Refusal.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

// The bytes `first` to `last`, both included.
inline ByteView Covered(ByteView image, size_t first, size_t last) {
  return Slice(image, first, last + 1 - first);
}

// A check value over the bytes `first` to `last`, stored right after them.
template <class Rule>
struct Check {
  size_t first;
  size_t last;

  bool Holds(ByteView image) const { return Rule::Place(last + 1).Get(image) == Value(image); }
  void Seal(ByteSpan image) const { Rule::Place(last + 1).Put(image, Value(image)); }

 private:
  int32_t Value(ByteView image) const {
    return Rule::Of(Covered(image, first, last), U8{last + 1}.Get(image));
  }
};

namespace rules {

struct Byte5A {
  static U8 Place(size_t at) { return {at}; }
  static int32_t Of(ByteView bytes, int32_t /*next*/) { return CheckByte5A(bytes); }
};

struct ByteC3 {
  static U8 Place(size_t at) { return {at}; }
  static int32_t Of(ByteView bytes, int32_t /*next*/) { return CheckByteC3(bytes); }
};

struct Crc16 {
  static Be16 Place(size_t at) { return {at}; }
  static int32_t Of(ByteView bytes, int32_t /*next*/) { return CalcCRC16(bytes); }
};

struct Nibble5 {
  static U8 Place(size_t at) { return {at}; }
  static int32_t Of(ByteView bytes, int32_t /*next*/) { return NibbleCheck5(bytes); }
};

struct HighNibble10 {
  static Nibble Place(size_t at) { return {Hi(at)}; }
  static int32_t Of(ByteView bytes, int32_t /*next*/) { return NibbleCheck10(bytes); }
};

struct LowNibble10 {
  static Nibble Place(size_t at) { return {Lo(at)}; }
  static int32_t Of(ByteView bytes, int32_t next) { return NibbleCheck10(bytes, LowByte(next)); }
};

struct WholeByte10 {
  static U8 Place(size_t at) { return {at}; }
  static int32_t Of(ByteView bytes, int32_t /*next*/) { return NibbleCheck10(bytes, 0); }
};

}  // namespace rules

using Check5A = Check<rules::Byte5A>;
using CheckC3 = Check<rules::ByteC3>;
using CheckCrc16 = Check<rules::Crc16>;
using CheckNibble5 = Check<rules::Nibble5>;
using CheckHighNibble = Check<rules::HighNibble10>;
// In the low nibble of the next byte. It covers the high nibble too, so seal after setting that.
using CheckNibble = Check<rules::LowNibble10>;
// The same beside a high nibble of 0.
using CheckNibbleByte = Check<rules::WholeByte10>;

// A meter's date in two and a half bytes: the year since 2000, a month nibble, two day digits.
struct DateTriple {
  size_t at;

  // 0 when no date can be formed.
  double Get(ByteView image) const {
    return EncodeDateClamped(2000 + U8{at}.Get(image), Nibble{Hi(at + 1)}.Get(image),
                             Digits{Lo(at + 1), 2}.Get(image));
  }
};

// A count of tenths (`per_unit` 10), hundredths and so on, as the records hold quantities.
inline float InUnits(int64_t count, int32_t per_unit = 1) {
  return static_cast<float>(static_cast<double>(count) / per_unit);
}

inline void RequireInRange(int64_t value, int64_t low, int64_t high, int32_t code) {
  Require(InRange(value, low, high), code);
}

// Refuses a quantity that is negative, not below the limit, or no number.
inline void RequireBelow(double quantity, double limit, int32_t code) {
  Require(quantity >= 0 && quantity < limit, code);
}

// The nearest whole number of a quantity that is neither negative nor beyond all fields.
inline int64_t RoundOrRefuse(double quantity, int32_t code) {
  RequireBelow(quantity, 0x1p62, code);
  return Round(quantity);
}

template <class Field>
void PutOrRefuse(const Field& field, ByteSpan image, int64_t value, int32_t code) {
  Require(field.Fits(value), code);
  field.Put(image, value);
}

// A quantity as a count of tenths (`per_unit` 10), hundredths and so on.
template <class Field>
void PutScaled(const Field& field, ByteSpan image, double quantity, int32_t per_unit,
               int32_t code) {
  PutOrRefuse(field, image, RoundOrRefuse(quantity * per_unit, code), code);
}

// Between the host's units and the card's, by a record's Multiply.
inline int32_t ToHostUnits(int32_t card_units, int32_t multiply) {
  return MulDivRound(card_units, multiply, Scaling::kMultiply);
}

inline int32_t ToCardUnits(double quantity, int32_t multiply, int32_t code = VORN_BAD_QUANTITY) {
  // Above this, a single-precision quotient can round up beyond 32 bits.
  constexpr int32_t kLargest = INT32_MAX - 127;
  const int64_t whole = RoundOrRefuse(quantity, code);
  Require(whole <= kLargest, code);
  return MulDivRound(static_cast<int32_t>(whole), multiply, Scaling::kDivide);
}

// The limits of the key fields, in the order in which the writers test them.
template <class Record>
void RequireKeysFit(const Record& rec, int64_t max_user_no, int32_t max_area_code) {
  RequireInRange(rec.UserNo, 1, max_user_no, VORN_BAD_USER_NO);
  RequireInRange(rec.CardType, 1, U8::kMax, VORN_BAD_CARD_TYPE);
  RequireInRange(rec.AreaCode, 1, max_area_code, VORN_BAD_AREA_CODE);
}

// What a period holds when the card has no value for it.
constexpr float kNoPeriodQty = -1;

}  // namespace vorn::cardlib
