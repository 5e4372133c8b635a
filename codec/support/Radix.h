// Numbers as texts of digits. Misuse throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Bytes.h"

namespace vorn::codec {

// For the bases 2 to 36, with capital letters for the digits above 9. A number is not negative and
// has at most 20 digits.
class RadixConverter {
 public:
  // The digits of the value's whole part.
  static std::string ToStr(double value, int base);
  static std::string IntToStr(int64_t value, int base);

  // The text may have a fraction after a point.
  static double ToNumber(std::string_view text, int base);
};

// The prefix, then the digits filled with zeros to n + 1, n being 0 to 3. Digits that need no
// filling are returned as they are, without the prefix.
std::string PadZero(uint8_t n, const std::string& digits, const char* prefix);

// Two hexadecimal digits.
std::string ByteToHex(uint8_t byte);

// The first `count` bytes of a text of hexadecimal digits in either case.
Bytes HexToBytes(std::string_view text, size_t count);

}  // namespace vorn::codec
