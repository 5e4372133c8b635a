#include "codec/support/Radix.h"

#include <array>
#include <cmath>
#include <stdexcept>

#include "codec/support/CFString.h"
#include "codec/support/Stack.h"
#include "common/Numbers.h"
#include "common/Text.h"

namespace vorn::codec {
namespace {

constexpr std::string_view kDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr size_t kMostDigits = 20;

double WholeNumber(std::string_view digits, int base) {
  double value = 0;
  for (const char c : digits) value = value * base + (c >= 'A' ? c - 'A' + 10 : c - '0');
  return value;
}

}  // namespace

std::string RadixConverter::ToStr(double value, int base) { return IntToStr(Trunc(value), base); }

std::string RadixConverter::IntToStr(int64_t value, int base) {
  if (value < 0 || !InRange(base, 2, std::ssize(kDigits))) {
    throw std::invalid_argument("A number has no digits in this base");
  }
  Stack<int> remainders(kMostDigits);
  do {
    remainders.Push(static_cast<int>(value % base));
    value /= base;
  } while (value != 0);

  std::string text;
  while (!remainders.IsEmpty()) text += kDigits[remainders.Pop()];
  return text;
}

double RadixConverter::ToNumber(std::string_view text, int base) {
  const std::string_view whole = text.substr(0, text.find('.'));
  const std::string_view fraction = Substring(text, whole.size() + 1);
  return WholeNumber(whole, base) + WholeNumber(fraction, base) / std::pow(base, fraction.size());
}

std::string PadZero(uint8_t n, const std::string& digits, const char* prefix) {
  constexpr std::array pzero = {"0", "00", "000", "0000"};
  if (n >= pzero.size()) throw std::invalid_argument("Too many digits to fill");
  if (digits.size() > n) return digits;
  return (CFString(prefix) + pzero[n - digits.size()] + digits.c_str()).Copy();
}

std::string ByteToHex(uint8_t byte) { return PadZero(1, RadixConverter::ToStr(byte, 16), ""); }

Bytes HexToBytes(std::string_view text, size_t count) {
  const auto bytes = FromHex(text.substr(0, 2 * count));
  if (!bytes || bytes->size() != count) {
    throw std::invalid_argument("Hexadecimal digits are missing");
  }
  return *bytes;
}

}  // namespace vorn::codec
