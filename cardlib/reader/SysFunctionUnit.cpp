#include "cardlib/reader/SysFunctionUnit.h"

#include <algorithm>

#include "common/Date.h"
#include "common/Numbers.h"

namespace vorn::cardlib {
namespace {

uint8_t FoldBytes(uint8_t check, ByteView bytes, uint8_t mask = 0) {
  for (const uint8_t byte : bytes) check = RotateLeft8(check ^ byte ^ mask);
  return check ^ mask;
}

uint8_t FoldNibbles(uint8_t check, ByteView bytes) {
  for (const uint8_t byte : bytes) {
    check = RotateLeft4(check ^ byte >> 4);
    check = RotateLeft4(check ^ (byte & 0x0F));
  }
  return check;
}

int64_t RoundHalfUp(float value) {
  const int64_t whole = Trunc(value);
  return value - static_cast<float>(whole) >= 0.5F ? whole + 1 : whole;
}

}  // namespace

uint8_t ReaderFrameCheck(ByteView bytes) { return 0xC5 ^ XorOf(bytes); }

uint8_t CheckByte5A(ByteView bytes, bool invert) {
  return FoldBytes(0x5A, bytes, invert ? 0xFF : 0x00);
}

uint8_t CheckByteC3(ByteView bytes) { return FoldBytes(0xC3, bytes); }
uint8_t TextCheckByte5A(ByteView bytes) { return LowByte(~CheckByte5A(bytes)); }

uint8_t NibbleCheck5(ByteView bytes) { return LowByte(FoldNibbles(5, bytes) << 4); }
uint8_t NibbleCheck10(ByteView bytes) { return FoldNibbles(10, bytes); }

uint8_t NibbleCheck10(ByteView bytes, uint8_t next_byte) {
  return RotateLeft4(NibbleCheck10(bytes) ^ next_byte >> 4);
}

int64_t RoundTenths(float value) { return RoundHalfUp(value * 10); }

int32_t MulDivRound(int32_t a, int32_t b, Scaling scaling) {
  if (scaling == Scaling::kMultiply) return b > 0 ? Narrow<int32_t>(int64_t{a} * b) : a;
  return b == 0 ? a : Narrow<int32_t>(RoundHalfUp(ToSingle(static_cast<double>(a) / b)));
}

uint8_t IntToBcd(int value) {
  while (value > 99) value /= 10;
  return LowByte(value / 10 << 4 | value % 10);
}

double EncodeDateClamped(int year, int month, int day) {
  month = std::clamp(month, 1, 12);
  return EncodeDate({year, month, std::min(day, DaysInMonth(year, month))}).value_or(0);
}

}  // namespace vorn::cardlib
