// The 1-Wire CRC-8 that closes records. Calls are chained by passing one's result as the next
// start.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/Bytes.h"
#include "common/Crc8.h"

namespace vorn::touchcard {

// Over a card text.
inline uint8_t Crc8Text(uint8_t start, std::string_view text) { return Crc8(AsBytes(text), start); }

// Over the bytes that pairs of hexadecimal digits spell.
inline uint8_t Crc8Hex(uint8_t start, std::string_view digits) {
  return Crc8(FromHex(digits).value(), start);
}

}  // namespace vorn::touchcard
