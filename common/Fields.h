// Named places in a card image or a frame. A layout is declared once as constants of these types,
// and its reader and writer both use them. Every access is checked against the buffer, and Put()
// throws on a value that does not fit: nothing is cut unless PutLow() asks for it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <type_traits>

#include "common/Bytes.h"

namespace vorn {

enum class ByteOrder { kLowFirst, kHighFirst };

// An unsigned number of `Width` whole bytes.
template <size_t Width, ByteOrder Order>
struct BinaryField {
  using Value = std::conditional_t<(Width < 4), int32_t, int64_t>;
  static constexpr int64_t kMax = (int64_t{1} << 8 * Width) - 1;

  size_t at;

  constexpr bool Fits(int64_t value) const { return value >= 0 && value <= kMax; }

  Value Get(ByteView image) const {
    const ByteView bytes = Slice(image, at, Width);
    Value value = 0;
    for (size_t i = 0; i < Width; ++i) value |= Value{bytes[i]} << Shift(i);
    return value;
  }

  // Erased memory holds FF in every byte; such a field counts as 0.
  Value GetOrZero(ByteView image) const {
    const Value value = Get(image);
    return value == kMax ? 0 : value;
  }

  void Put(ByteSpan image, int64_t value) const {
    if (!Fits(value)) throw std::range_error("A value is too wide for its field");
    PutLow(image, value);
  }

  // For counters and version numbers, which wrap.
  void PutLow(ByteSpan image, int64_t value) const {
    const ByteSpan bytes = Slice(image, at, Width);
    for (size_t i = 0; i < Width; ++i) bytes[i] = LowByte(value >> Shift(i));
  }

 private:
  static constexpr size_t Shift(size_t i) {
    return 8 * (Order == ByteOrder::kLowFirst ? i : Width - 1 - i);
  }
};

using U8 = BinaryField<1, ByteOrder::kLowFirst>;
using Le16 = BinaryField<2, ByteOrder::kLowFirst>;
using Le24 = BinaryField<3, ByteOrder::kLowFirst>;
using Le32 = BinaryField<4, ByteOrder::kLowFirst>;
using Le40 = BinaryField<5, ByteOrder::kLowFirst>;
using Be16 = BinaryField<2, ByteOrder::kHighFirst>;
using Be24 = BinaryField<3, ByteOrder::kHighFirst>;
using Be32 = BinaryField<4, ByteOrder::kHighFirst>;
using Be40 = BinaryField<5, ByteOrder::kHighFirst>;

// The position of half a byte: Hi(3) is the high nibble of byte 3.
struct NibbleAt {
  size_t index;
};
constexpr NibbleAt Hi(size_t byte) { return {2 * byte}; }
constexpr NibbleAt Lo(size_t byte) { return {2 * byte + 1}; }

// An unsigned number of `count` digits, one a nibble, the most significant first.
template <int Base>
struct NibbleField {
  NibbleAt first;
  size_t count = 1;

  constexpr bool Fits(int64_t value) const {
    for (size_t i = 0; i < count && value > 0; ++i) value /= Base;
    return value == 0;
  }

  // A nibble above 9 in a decimal field counts with its own value.
  int32_t Get(ByteView image) const {
    int64_t value = 0;
    for (size_t i = 0; i < count; ++i) value = value * Base + Digit(image, i);
    if (value > INT32_MAX) throw std::range_error("A field is too wide for its value");
    return static_cast<int32_t>(value);
  }

  // As Get(), but throws on a nibble that is no digit.
  int32_t GetStrict(ByteView image) const {
    for (size_t i = 0; i < count; ++i) {
      if (Digit(image, i) >= Base) throw std::range_error("A field holds no decimal number");
    }
    return Get(image);
  }

  void Put(ByteSpan image, int64_t value) const {
    if (!Fits(value)) throw std::range_error("A value is too wide for its field");
    for (size_t i = count; i-- > 0; value /= Base) {
      uint8_t& byte = Slice(image, (first.index + i) / 2, 1)[0];
      byte = LowByte((byte & ~(0x0F << Shift(i))) | value % Base << Shift(i));
    }
  }

 private:
  constexpr int Shift(size_t i) const { return (first.index + i) % 2 == 0 ? 4 : 0; }
  int Digit(ByteView image, size_t i) const {
    return Slice(image, (first.index + i) / 2, 1)[0] >> Shift(i) & 0x0F;
  }
};

using Digits = NibbleField<10>;
using HexDigits = NibbleField<16>;
using Nibble = NibbleField<16>;

// Fixed bytes by which a card is recognised: Mark{6, {0x0D, 0x0D}}.
template <size_t Width>
struct Mark {
  constexpr Mark(size_t position, const uint8_t (&value)[Width])
      : at(position), bytes(std::to_array(value)) {}

  bool IsOn(ByteView image) const { return SameBytes(Slice(image, at, Width), bytes); }
  void Put(ByteSpan image) const { CopyBytes(bytes, image, at); }
  constexpr bool Covers(size_t address) const { return address >= at && address - at < Width; }

  size_t at;
  std::array<uint8_t, Width> bytes;
};

}  // namespace vorn
