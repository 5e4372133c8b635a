#pragma once

#include <cstdint>

#include "common/Bytes.h"

namespace vorn::cardlib {

// CRC-16/MODBUS with its bytes exchanged, so that the one sent first is the high byte.
constexpr uint16_t CalcCRC16(ByteView bytes) {
  unsigned crc = 0xFFFF;
  for (const uint8_t byte : bytes) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) != 0 ? crc >> 1 ^ 0xA001 : crc >> 1;
  }
  return static_cast<uint16_t>(crc << 8 | crc >> 8);
}

}  // namespace vorn::cardlib
