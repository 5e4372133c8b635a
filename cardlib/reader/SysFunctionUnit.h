// The check values and the arithmetic that readers and meters expect.
#pragma once

#include <bit>
#include <cstdint>

#include "common/Bytes.h"

namespace vorn::cardlib {

constexpr uint8_t RotateLeft8(int value) { return std::rotl(LowByte(value), 1); }
constexpr uint8_t RotateLeft4(int value) { return LowByte((value << 1 | value >> 3) & 0x0F); }

uint8_t ReaderFrameCheck(ByteView bytes);

// The inverted form serves bytes that travel complemented.
uint8_t CheckByte5A(ByteView bytes, bool invert = false);
uint8_t CheckByteC3(ByteView bytes);
uint8_t TextCheckByte5A(ByteView bytes);

// The check is the high nibble of the result.
uint8_t NibbleCheck5(ByteView bytes);

// The check is the low nibble of the result. The second form also folds in the high nibble of the
// byte that follows, beside which the check is then stored.
uint8_t NibbleCheck10(ByteView bytes);
uint8_t NibbleCheck10(ByteView bytes, uint8_t next_byte);

// Ten times the value, a half rounded up. It and MulDivRound() work in single precision, because
// that decides the last digit on cards already issued.
int64_t RoundTenths(float value);

// Multiplying leaves `a` as it is unless `b` is above 0; dividing does when `b` is 0, and rounds a
// half up. Throws when the result does not fit.
enum class Scaling { kMultiply, kDivide };
int32_t MulDivRound(int32_t a, int32_t b, Scaling scaling);

// The first two decimal digits of a value that is not negative, packed into one byte.
uint8_t IntToBcd(int value);

// Brings a month or day that is too large, or a month of 0, into range. 0 when that gives no date.
double EncodeDateClamped(int year, int month, int day);

}  // namespace vorn::cardlib
