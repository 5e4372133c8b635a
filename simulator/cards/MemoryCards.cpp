/*
 * Models two contact chips over one bounds-checked byte store. Write() asks the chip's
 * IsWritable() about each byte, and the free functions look in Slot() for the card.
 */
#include "simulator/cards/MemoryCards.h"

namespace vorn::sim {

std::optional<Bytes> MemoryCard::Read(size_t start, size_t length) const {
  // Subtracting avoids an overflow of start + length: at 250 only 6 of 256 bytes remain, so 10 are
  // refused.
  if (start > memory.size() || length > memory.size() - start) return std::nullopt;
  const ByteView bytes = Slice(memory, start, length);
  return Bytes(bytes.begin(), bytes.end());
}

bool MemoryCard::Write(size_t start, ByteView bytes) {
  // Read() serves as the range check, so nothing is written when a part lies outside.
  if (!Read(start, bytes.size())) return false;
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (IsWritable(start + i)) memory[start + i] = bytes[i];
  }
  return true;
}

Sle4442::Sle4442() : MemoryCard(256) {
  CopyBytes(Bytes{0xA2, 0x13, 0x10, 0x91, 0xFF, 0xFF, 0x81, 0x15}, memory, 0);
  CopyBytes(Bytes{0xD2, 0x76, 0x00, 0x00, 0x04, 0x00}, memory, 21);
}

bool Sle4442::Present(ByteView presented) {
  // With no tries left even the right code fails, and a wrong code closes an open card.
  open_ = tries_left > 0 && SameBytes(presented, code);
  if (open_) {
    tries_left = 3;
  } else {
    ++wrong_codes;
    if (tries_left > 0) --tries_left;
  }
  return open_;
}

bool Sle4442::ChangeCode(ByteView new_code) {
  if (open_) CopyBytes(new_code, code);
  return open_;
}

bool Sle4442::IsWritable(size_t address) const {
  const bool makers = address <= 7 || (address >= 21 && address <= 26);
  return open_ && !(makers && maker_bytes_protected);
}

std::optional<Bytes> ReadAsSle4442(size_t start, size_t length) {
  if (const auto* card = Slot().Find<Sle4442>()) return card->Read(start, length);
  // A fresh At24c02 gives 256 bytes of FF, whatever the real card holds.
  if (Slot().Find<MemoryCard>() != nullptr) return At24c02().Read(start, length);
  return std::nullopt;
}

MemoryCard* FindContactCard(bool sle4442) {
  if (sle4442) return Slot().Find<Sle4442>();
  return Slot().Find<At24c02>();
}

std::optional<Bytes> ReadContactCard(bool sle4442, size_t start, size_t length) {
  if (sle4442) return ReadAsSle4442(start, length);
  const auto* card = Slot().Find<At24c02>();
  return card == nullptr ? std::nullopt : card->Read(start, length);
}

}  // namespace vorn::sim
