#pragma once

#include <cstdint>

#include "cardlib/cards/ReaderSession.h"
#include "cardlib/reader/CardKeys.h"
#include "cardlib/reader/CardTypes.h"

namespace vorn::cardlib {

// Writes the S50 card in an open reader. The key that opens its sectors for writing follows from
// the header in sector 0. Every write is read back, and a step that fails refuses with its code.
class SectorCard {
 public:
  // Reads sector 0, twice, since a write keeps some of it (ReaderSession::ReadForWrite).
  SectorCard(ReaderSession& session, const CardKeys& keys);

  // As it was read.
  const CardImage& old_header() const { return old_header_; }

  // Scrambles a sector's bytes for this card, as the meters want their parameters.
  void Scramble(ImageSpan bytes);

  // Changes the key to the one of the new sector 0, and writes that. When the change or the write
  // fails and the card still has its old header, it gets its old key back.
  void WriteHeader(ImageView sector0);

  void Write(int32_t sector, ImageView bytes);

 private:
  void RestoreKey(const Password& old_key);

  ReaderSession& session_;
  CardKeys keys_;
  CardImage old_header_;
  Password key_;
};

}  // namespace vorn::cardlib
