// What the protocols of all readers share. A step that fails throws a Refusal with its CardResult.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "cardlib/reader/CardTypes.h"
#include "common/Bytes.h"
#include "common/Refusal.h"

namespace vorn::cardlib {

// A meter sends and takes its data in blocks of this size.
constexpr size_t kMeterBlockSize = 64;

constexpr uint8_t kMeterMark = 'F';
constexpr uint8_t kMeterRead = 'r';
constexpr uint8_t kMeterWrite = 'w';
constexpr uint8_t kMeterNextBlock = 0xA5;
constexpr uint8_t kMeterAccepted = 'Z';
constexpr size_t kChallengeSize = 8;

inline void Expect(bool condition) { Require(condition, VORN_CARD_FAILED); }

inline Bytes Join(std::initializer_list<ByteView> pieces) {
  Bytes joined;
  for (const ByteView piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
  return joined;
}

// An address or a length as it travels. One that does not fit fails the operation.
inline uint8_t OneByte(size_t value) {
  Expect(value <= UINT8_MAX);
  return static_cast<uint8_t>(value);
}

inline Bytes TwoBytes(size_t value) { return {static_cast<uint8_t>(value), OneByte(value >> 8)}; }

// The piece of at most `size` bytes that starts at `offset`.
template <class Byte>
std::span<Byte> PieceAt(std::span<Byte> bytes, size_t offset, size_t size) {
  return Slice(bytes, offset, std::min(size, bytes.size() - offset));
}

inline void ClearBuffer(ImageSpan buffer) { std::ranges::fill(buffer.first(VORN_CARD_SIZE), 0); }

// Stores what a reader sent, as far as the buffer reaches.
inline void Store(ByteView data, ImageSpan buffer, size_t at) {
  CopyBytes(PieceAt(data, 0, buffer.size() - at), buffer, at);
}

}  // namespace vorn::cardlib
