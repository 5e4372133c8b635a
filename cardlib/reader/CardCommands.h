// The commands of the USB and HID readers for memory cards and T5557 cards. Whatever fails throws.
#pragma once

#include <cstddef>

#include "cardlib/reader/CardTypes.h"
#include "cardlib/reader/ReaderLink.h"

namespace vorn::cardlib {

// Whether every chunk of the range has an address that a frame can carry.
constexpr bool IsMemoryRange(size_t start, size_t length) {
  return start <= UINT16_MAX && start + length <= UINT16_MAX + 1;
}

void ReadMemory(ReaderLink& link, Target card, ImageSpan buffer, size_t start, size_t length);
void WriteMemory(ReaderLink& link, Target card, ByteView data, size_t start);

// A code that the SLE4442 refuses shows only in the write that follows.
void PresentCode(ReaderLink& link, const Password& code);
void ChangeCode(ReaderLink& link, const Password& code);

// Both move the card's 24 bytes whole. A card ignores a wrong password without a word.
void ReadT5557(ReaderLink& link, ImageSpan buffer);
void WriteT5557(ReaderLink& link, ImageView buffer, const Password& password);

void ChangeT5557Password(ReaderLink& link, const Password& from, const Password& to);

// Writes the configuration that makes the card ask for its password, or stop asking.
void ProtectT5557(ReaderLink& link);
void UnprotectT5557(ReaderLink& link, const Password& password);

}  // namespace vorn::cardlib
