#pragma once

#include <cstdint>

#include "common/Bytes.h"

namespace vorn {

// The 1-Wire CRC-8: polynomial x^8 + x^5 + x^4 + 1, least significant bit first.
constexpr uint8_t Crc8(ByteView bytes, uint8_t seed = 0) {
  uint8_t crc = seed;
  for (const uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = LowByte((crc & 1) != 0 ? crc >> 1 ^ 0x8C : crc >> 1);
  }
  return crc;
}

}  // namespace vorn
