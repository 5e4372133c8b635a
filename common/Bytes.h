#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

using Bytes = std::vector<uint8_t>;
using ByteSpan = std::span<uint8_t>;
using ByteView = std::span<const uint8_t>;

// `count` bytes from `first` on. Unlike subspan(), it throws when they are not all there.
template <class Range>
auto Slice(Range&& bytes, size_t first, size_t count) {
  const auto all = std::span(bytes.data(), bytes.size());
  if (first > all.size() || count > all.size() - first) {
    throw std::out_of_range("Bytes beyond the end of a buffer");
  }
  return all.subspan(first, count);
}

// Copies all of `from` to position `at` of `to`. Throws when it does not fit.
void CopyBytes(ByteView from, ByteSpan to, size_t at = 0);

bool SameBytes(ByteView a, ByteView b);
bool AllBytesAre(ByteView bytes, uint8_t value);
uint8_t XorOf(ByteView bytes);

constexpr uint8_t LowByte(int64_t value) { return static_cast<uint8_t>(value); }

// The characters of a text as bytes and back, through no code page.
ByteView AsBytes(std::string_view text);
std::string_view AsText(ByteView bytes);

// Two upper-case digits a byte.
std::string ToHex(ByteView bytes);

// Nothing unless the text is pairs of hexadecimal digits, in either case.
std::optional<Bytes> FromHex(std::string_view text);
std::optional<uint8_t> HexDigitValue(char digit);

}  // namespace vorn
