// The two contact memory cards.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/Bytes.h"
#include "simulator/cards/Card.h"

namespace vorn::sim {

class MemoryCard : public Card {
 public:
  // Nothing when the range lies beyond the card.
  std::optional<Bytes> Read(size_t start, size_t length) const;

  // False when the range lies beyond the card. Bytes that the card protects are skipped silently,
  // as the chip does.
  bool Write(size_t start, ByteView bytes);

  Bytes memory;

 protected:
  explicit MemoryCard(size_t size) : memory(size, 0xFF) {}

 private:
  virtual bool IsWritable(size_t address) const = 0;
};

// 256 bytes without any protection. Its larger relatives speak the same commands.
class At24c02 : public MemoryCard {
 public:
  explicit At24c02(size_t size = 256) : MemoryCard(size) {}

 private:
  bool IsWritable(size_t /*address*/) const override { return true; }
};

// 256 bytes that take writes only after the security code was presented. It starts as the chip
// maker delivers it.
class Sle4442 : public MemoryCard {
 public:
  using Code = std::array<uint8_t, 3>;

  Sle4442();

  // Three wrong codes in a row lock the card for good.
  bool Present(ByteView presented);

  // False, and no change, unless the current code was presented.
  bool ChangeCode(ByteView new_code);

  bool IsOpen() const { return open_; }
  void PowerOff() override { open_ = false; }

  Code code{0xFF, 0xFF, 0xFF};
  int tries_left = 3;
  int wrong_codes = 0;  // All that were ever presented.
  bool maker_bytes_protected = false;

 private:
  bool IsWritable(size_t address) const override;

  bool open_ = false;
};

// What a reader gets when it reads the card in the slot as an SLE4442. That chip acknowledges
// nothing, so another contact card reads as all FF.
std::optional<Bytes> ReadAsSle4442(size_t start, size_t length);

// The card in the slot and its bytes, for a reader that was told which of the two to expect.
MemoryCard* FindContactCard(bool sle4442);
std::optional<Bytes> ReadContactCard(bool sle4442, size_t start, size_t length);

}  // namespace vorn::sim
