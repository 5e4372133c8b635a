// A pending area code waits on the user's card until the meter takes it over.
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/TUserCard.h"
#include "cardlib/reader/Passwords.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;

constexpr int32_t kSle4442Length = 32;

void RequireRoom(int32_t area_code, CardKind medium) {
  RequireInRange(area_code, 0, medium == kSle4442 ? Le16::kMax : Le24::kMax, VORN_BAD_AREA_CODE);
}

// Here the area is compared first.
void RequireSameCard(const CardHeader& card, const CardHeader& owner) {
  Require(card.AreaCode == owner.AreaCode, VORN_OTHER_AREA);
  RequireOwner(card, owner);
}

// Gives the reader's result of the write, and refuses when the read-back differs.
CardResult StoreOnAt24c02(ReaderSession& session, int32_t area_code) {
  constexpr auto kAddress = static_cast<int32_t>(at24c02::kPendingAreaCode.at);
  CardImage bytes{};
  Le24{0}.Put(bytes, area_code);
  const CardResult result = session.card().WriteBytes(bytes, kAddress, 3, kAt24c02);
  if (result == VORN_CARD_DONE) session.Verify(bytes, kAddress, 3, kAt24c02);
  return result;
}

// Refuses when the write fails, when the card refused its code, or when the read-back differs.
void StoreOnSle4442(ReaderSession& session, CardImage image, int32_t area_code,
                    const CardKeys& keys) {
  HeldBytes held = HeldBytes::Of(image, 0, kSle4442Length);
  sle4442::kPendingAreaCode.Put(image, area_code);
  sle4442::kUserCardMarker.Put(image);
  // The rest is written as the card holds it.
  held.sets = [](size_t address) {
    constexpr size_t kPendingAt = sle4442::kPendingAreaCode.at;
    return (address >= kPendingAt && address - kPendingAt < 2) ||
           sle4442::kUserCardMarker.Covers(address);
  };
  const Password code = DeriveCardPassword(PasswordChange::HeaderOf(image, kSle4442), keys);
  session.WriteUnderCode(image, 0, kSle4442Length, code, held);
}

void StoreInMeter(ReaderSession& session, CardKind medium, int32_t area_code,
                  const CardHeader& owner) {
  CardImage image = session.Read(0, VORN_CARD_SIZE, medium);
  infrared::RequireLetterLayout(image);
  RequireSameCard(infrared::kHeader.Get(image), owner);
  infrared::kPendingAreaCodeLow.PutLow(image, area_code);
  infrared::kPendingAreaCodeHigh.Put(image, area_code >> 8);
  session.Write(image, 0, VORN_CARD_SIZE, medium);
}

}  // namespace

void TUserCard::WriteOldCard(int32_t port, int32_t new_area_code, const CardHeader& owner,
                             ReadMode mode) {
  const CardKind medium = DetectCardKind(port, mode);
  // These have no place for one.
  if (medium == kT5557 || medium == kS50 || medium == kWireless) return;
  RequireRoom(new_area_code, medium);

  if (medium == kAt24c02) {
    ReaderSession session(Card, port, kSlowBaud);
    RequireSameCard(at24c02::kHeader.Get(session.Read(0, 64, medium)), owner);
    Require(StoreOnAt24c02(session, new_area_code) == VORN_CARD_DONE, VORN_TRANSFER_FAILED);
  } else if (medium == kSle4442) {
    const CardKeys keys = LoadKeysForPassword();
    ReaderSession session(Card, port, kSlowBaud);
    const CardImage image = session.Read(0, kSle4442Length, medium);
    RequireSameCard(sle4442::kHeader.Get(image), owner);
    StoreOnSle4442(session, image, new_area_code, keys);
  } else {
    ReaderSession session(Card, port, kFastBaud);
    StoreInMeter(session, medium, new_area_code, owner);
  }
}

void StoreNewAreaCode(TCard& card, int32_t port, int32_t meter_type, int32_t new_area_code) {
  const CardKind medium = meter_type == 101 ? kAt24c02 : kSle4442;
  RequireRoom(new_area_code, medium);
  const CardKeys keys = CardKeys::Load();
  ReaderSession session(card, port, kFastBaud);
  if (medium == kAt24c02) return RequireZero(StoreOnAt24c02(session, new_area_code));

  const CardImage image = session.Read(0, kSle4442Length, medium);
  Require(!sle4442::kOperatorMarker.IsOn(image), VORN_IS_AN_OPERATOR_CARD);
  StoreOnSle4442(session, image, new_area_code, keys);
}

}  // namespace vorn::cardlib
