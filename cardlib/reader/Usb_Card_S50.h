// The Mifare S50 commands of the USB and HID readers. Whatever fails throws.
#pragma once

#include <cstdint>

#include "cardlib/reader/CardTypes.h"
#include "cardlib/reader/ReaderLink.h"

namespace vorn::cardlib {

// Each of a sector's two keys is the first three bytes of one of these, twice.
struct S50Key {
  Password a;
  Password b;
};

Uid S50GetUid(ReaderLink& link);

// The reader keeps the key for the reads and writes that follow.
void S50LoadKey(ReaderLink& link, const S50Key& key);

// Sector by sector. Those before a failure keep the new key.
void S50WriteKey(ReaderLink& link, const S50Key& new_key, const S50Key& current_key);

// The data of a whole sector: 32 bytes of sector 0, and 48 of any other.
void S50ReadBlock(ReaderLink& link, uint8_t sector, ImageSpan buffer);
void S50WriteBlock(ReaderLink& link, uint8_t sector, ImageView buffer);

}  // namespace vorn::cardlib
