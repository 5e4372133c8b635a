/*
 * Builds a blank card whose key A follows from its UID.
 */
#include "simulator/cards/S50.h"

#include <bit>

namespace vorn::sim {
namespace {

Bytes Twice(ByteView half) { return {half[0], half[1], half[2], half[0], half[1], half[2]}; }

Bytes KeyAOf(const S50::Uid& uid) {
  // A UID that starts with three zero bytes gets the all-FF key.
  if (AllBytesAre(Slice(uid, 0, 3), 0)) return Bytes(6, 0xFF);
  Bytes chain{uid[0], uid[1], uid[2], uid[3], uid[0], uid[1], uid[2], uid[3]};
  uint8_t value = 0xD4;
  // Each round mixes all eight bytes, earlier results among them, and stores one; only chain[4] to
  // chain[6] make the key.
  for (size_t next = 1; next <= 6; ++next) {
    for (const uint8_t byte : chain) value = std::rotl(LowByte(value ^ byte), 1);
    chain[next] = value--;
  }
  return Twice(Slice(chain, 4, 3));
}

}  // namespace

S50::S50(const Uid& serial_number) : uid(serial_number) {
  sectors.fill({.data = Bytes(48), .key_a = KeyAOf(uid), .key_b = Bytes(6, 0xFF)});
  sectors[0].data.resize(32);
}

void S50::SetKeyB(ByteView half) {
  for (Sector& sector : sectors) sector.key_b = Twice(half);
}

}  // namespace vorn::sim
