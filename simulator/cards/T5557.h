#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/Bytes.h"
#include "simulator/cards/Card.h"

namespace vorn::sim {

// A 125 kHz tag of eight 4-byte blocks: 0 its configuration, 1 to 6 the data, 7 its password. It
// starts blank and without a password.
class T5557 : public Card {
 public:
  static constexpr size_t kBlockSize = 4;
  static constexpr size_t kPasswordBlock = 7;

  T5557();

  ByteSpan Block(size_t number) { return Slice(memory, number * kBlockSize, kBlockSize); }
  ByteSpan Data() { return Slice(memory, kBlockSize, 6 * kBlockSize); }
  ByteSpan Password() { return Block(kPasswordBlock); }

  // Both come from the last byte of the configuration.
  bool NeedsPassword() const { return (memory[3] & 0x10) != 0; }
  size_t ReadableBlocks() const { return memory[3] >> 5; }

  // Turns the password on, and hides its block from readers.
  void Protect(ByteView password);

  bool Accepts(ByteView password);

  // False when the tag ignored the write: a wrong or missing (empty) password, or a locked block.
  bool Write(size_t block, ByteView data, ByteView password, bool lock = false);

  std::array<uint8_t, 32> memory{};
  std::array<bool, 8> locked{};
};

}  // namespace vorn::sim
