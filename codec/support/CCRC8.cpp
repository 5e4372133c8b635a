#include "codec/support/CCRC8.h"

#include "codec/support/Radix.h"
#include "common/Crc8.h"

namespace vorn::codec {

void CCRC8::Calc(std::string_view hex, uint8_t seed) {
  Bytes bytes = HexToBytes(hex, hex.size() / 2);
  if (!bytes.empty()) bytes[0] += seed;
  register_ = Crc8(bytes);
}

}  // namespace vorn::codec
