#include "cardlib/cards/TUserCard.h"

#include "cardlib/cards/ReaderSession.h"
#include "common/Refusal.h"

namespace vorn::cardlib {

CardImage TUserCard::Read(int32_t port, int32_t start, int32_t length, CardKind kind) {
  return ReaderSession(Card, port, kSlowBaud).Read(start, length, kind);
}

CardImage TUserCard::ReadInPlace(int32_t port, int32_t start, int32_t length, CardKind kind) {
  return ReaderSession(Card, port, kSlowBaud).ReadInPlace(start, length, kind);
}

ByteView TUserCard::ReadIntoImage(int32_t port, int32_t length, CardKind kind) {
  // Cleared first, so that a failed read leaves nothing of the last meter to be decoded.
  Image = {};
  Image = ReaderSession(Card, port, kFastBaud).Read(0, length, kind);
  return Image;
}

ByteSpan TUserCard::Claim(size_t first, size_t count) {
  for (size_t at = first; at < first + count; ++at) {
    Require(at < claimed_.size() && !claimed_[at], VORN_BAD_SLOT);
    claimed_[at] = true;
  }
  return Slice(Image, first, count);
}

}  // namespace vorn::cardlib
