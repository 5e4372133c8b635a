#include "cardlib/cards/SectorCard.h"

#include <optional>

#include "cardlib/cards/CardHeader.h"
#include "cardlib/reader/Passwords.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;

constexpr Password kFactoryKey{0xFF, 0xFF, 0xFF};

ByteView KeySource(ImageView sector0) { return Slice(sector0, s50::kHeader.area_code.at, 8); }

// An erased header leaves the factory key. Area 65535 with card type 255 starts the same way, but
// is sealed.
Password PresentKey(ImageView sector0, const CardKeys& keys) {
  const ByteView source = KeySource(sector0);
  const bool erased = AllBytesAre(source.first(3), 0xFF) && !s50::kHeaderCheck.Holds(sector0);
  return erased ? kFactoryKey : DeriveS50Key(source, keys);
}

}  // namespace

SectorCard::SectorCard(ReaderSession& session, const CardKeys& keys)
    : session_(session),
      keys_(keys),
      old_header_(session.ReadForWrite(0, 0, kS50)),
      key_(PresentKey(old_header_, keys)) {}

void SectorCard::Scramble(ImageSpan bytes) {
  const std::optional<Uid> uid = session_.card().ReadUid();
  if (!uid) throw Refusal(VORN_TRANSFER_FAILED);
  ScrambleS50Block(bytes, *uid, keys_);
}

void SectorCard::WriteHeader(ImageView sector0) {
  const Password old_key = key_;
  key_ = DeriveS50Key(KeySource(sector0), keys_);
  if (session_.card().ChangePassword(old_key, key_, kS50) != VORN_CARD_DONE) {
    // The sectors are changed in order, so those before the one that failed have the new key, and
    // the header is still the old one: the next write would open none of them.
    RestoreKey(old_key);
    throw Refusal(VORN_PASSWORD_NOT_CHANGED);
  }
  try {
    Write(0, sector0);
  } catch (const Refusal&) {
    RestoreKey(old_key);
    throw;
  }
}

void SectorCard::Write(int32_t sector, ImageView bytes) {
  Require(session_.card().WriteBytesWithPassword(bytes, sector, 0, key_, kS50) == VORN_CARD_DONE,
          VORN_TRANSFER_FAILED);
  const size_t size = sector == 0 ? 32 : 48;
  const CardImage held = session_.Read(sector, 0, kS50);
  Require(SameBytes(Slice(held, 0, size), bytes.first(size)), VORN_DATA_DIFFERS);
}

void SectorCard::RestoreKey(const Password& old_key) {
  if (SamePassword(old_key, key_, kS50)) return;
  CardImage held{};
  if (session_.card().ReadBytes(held, 0, 0, kS50) == VORN_CARD_DONE &&
      SameBytes(KeySource(held), KeySource(old_header_))) {
    session_.card().ChangePassword(key_, old_key, kS50);
  }
}

}  // namespace vorn::cardlib
