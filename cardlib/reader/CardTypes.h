#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "include/VornMeter.h"

namespace vorn::cardlib {

// Bytes 0 to 255 are the card; the larger memory cards use the rest.
using CardImage = std::array<uint8_t, VORN_IMAGE_SIZE>;
using ImageSpan = std::span<uint8_t, VORN_IMAGE_SIZE>;
using ImageView = std::span<const uint8_t, VORN_IMAGE_SIZE>;

// The first 3 bytes count for an SLE4442 or S50 card, the first 4 for a T5557.
using Password = std::array<uint8_t, 8>;
using Uid = std::array<uint8_t, 4>;

// A VornCardResult, or MWIC_32's own answer.
using CardResult = int32_t;

enum class CardKind : int32_t {
  kAt24c02 = VORN_AT24C02,
  kSle4442 = VORN_SLE4442,
  kInfraredShort = VORN_INFRARED_SHORT,
  kInfraredLong = VORN_INFRARED_LONG,
  kT5557 = VORN_T5557,
  kS50 = VORN_S50,
  kWireless = 6,  // Only other makers' libraries reach these.
};

constexpr bool IsInfrared(CardKind kind) {
  return kind == CardKind::kInfraredShort || kind == CardKind::kInfraredLong;
}

enum class ReaderType : int32_t {
  kSerial = 0,
  kSerialShortInfrared = 1,
  kSerialLongInfrared = 2,
  kUsb = 3,
  kMwic = 4,
  kHid = 5,
  kHidWireless = 6,
};

namespace sle4442 {
// The chip maker's bytes, which it may have write-protected.
constexpr bool IsChipMakers(size_t address) {
  return address <= 7 || (address >= 21 && address <= 26);
}

// The bytes from which the security code of our cards is derived.
constexpr bool CarriesCode(size_t address) { return address >= 8 && address <= 15; }
}  // namespace sle4442

constexpr int32_t kSlowBaud = 1200;
constexpr int32_t kFastBaud = 19200;

}  // namespace vorn::cardlib
