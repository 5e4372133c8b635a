#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/Bytes.h"
#include "simulator/cards/Card.h"

namespace vorn::sim {

// A Mifare S50 card. A sector is read with its key A and written with its key B. It starts blank,
// with key A derived from its UID under the sample keys, and the factory's key B.
class S50 : public Card {
 public:
  using Uid = std::array<uint8_t, 4>;

  struct Sector {
    Bytes data;  // 32 bytes in sector 0, and 48 in the others.
    Bytes key_a;
    Bytes key_b;
  };

  explicit S50(const Uid& serial_number = {0x1A, 0x2B, 0x3C, 0x4D});

  // Gives every sector the key B that is these three bytes twice.
  void SetKeyB(ByteView half);

  Uid uid;
  std::array<Sector, 16> sectors;
};

}  // namespace vorn::sim
