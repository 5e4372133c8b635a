#include "common/Bytes.h"

#include <algorithm>

namespace vorn {

void CopyBytes(ByteView from, ByteSpan to, size_t at) {
  std::ranges::copy(from, Slice(to, at, from.size()).begin());
}

bool SameBytes(ByteView a, ByteView b) { return std::ranges::equal(a, b); }

bool AllBytesAre(ByteView bytes, uint8_t value) {
  return std::ranges::all_of(bytes, [value](uint8_t byte) { return byte == value; });
}

uint8_t XorOf(ByteView bytes) {
  uint8_t sum = 0;
  for (const uint8_t byte : bytes) sum ^= byte;
  return sum;
}

ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

std::string_view AsText(ByteView bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string ToHex(ByteView bytes) {
  constexpr std::string_view kDigits = "0123456789ABCDEF";
  std::string text;
  for (const uint8_t byte : bytes) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

std::optional<Bytes> FromHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  Bytes bytes;
  for (size_t i = 0; i < text.size(); i += 2) {
    const auto high = HexDigitValue(text[i]);
    const auto low = HexDigitValue(text[i + 1]);
    if (!high || !low) return std::nullopt;
    bytes.push_back(LowByte(*high << 4 | *low));
  }
  return bytes;
}

std::optional<uint8_t> HexDigitValue(char digit) {
  if (digit >= '0' && digit <= '9') return LowByte(digit - '0');
  if (digit >= 'A' && digit <= 'F') return LowByte(digit - 'A' + 10);
  if (digit >= 'a' && digit <= 'f') return LowByte(digit - 'a' + 10);
  return std::nullopt;
}

}  // namespace vorn
