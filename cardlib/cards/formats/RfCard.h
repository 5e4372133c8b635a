// What the formats on T5557 cards share. Most meters write their answer over the sale, in a layout
// of their own, so a card is not readable until its meter has taken it.
#pragma once

#include <cstdint>

#include "cardlib/cards/TUserCard.h"

namespace vorn::cardlib::t5557 {

inline CardImage ReadAll(TUserCard& card, int32_t port) {
  return card.Read(port, 0, kCardSize, CardKind::kT5557);
}

// For a format with one meter on the card.
inline ByteSpan ClaimAll(TUserCard& card) { return card.Claim(0, kCardSize); }

// The limits of a sale and its owner, in the order in which the writers test them.
template <class Record>
void RequireSaleFits(float quantity, const Record& rec, int32_t max_area_code = U8::kMax) {
  RequireBelow(quantity, 0x1p16, VORN_BAD_QUANTITY);
  RequireInRange(rec.UserNo, 1, Le16::kMax, VORN_BAD_USER_NO);
  RequireInRange(rec.AreaCode, 1, max_area_code, VORN_BAD_AREA_CODE);
}

template <class Record, class UserField = HexDigits>
void PutHeader(ByteSpan image, const Record& rec, const UserField& user_no = kUserNo) {
  kAreaCode.Put(image, rec.AreaCode);
  user_no.Put(image, rec.UserNo);
  kHeaderCheck.Seal(image);
}

// Which of the two a reader tests first decides its answer to a card that differs in both.
enum class FirstTest { kUser, kArea };

// Refuses a header that is damaged, or not the record's. It has no card type.
template <class Record>
void RequireHeader(ByteView image, const Record& rec, FirstTest first) {
  Require(kHeaderCheck.Holds(image), VORN_CARD_NOT_RECOGNISED);
  if (first == FirstTest::kArea) Require(kAreaCode.Get(image) == rec.AreaCode, VORN_OTHER_AREA);
  RequireOwner({kAreaCode.Get(image), rec.CardType, kUserNo.Get(image)}, rec);
}

// Types 123, 124, 213 and 214.
constexpr Mark kFormatMark{4, {0x85}};
constexpr CheckNibble kSettingsCheck{4, 6};

// The nibbles by which a meter knows what kind of sale it is given.
inline int32_t OpeningNibble(const TWData& rec) {
  return rec.WriteHeader == VORN_OPENING ? 0xC : 0x5;
}

template <class Record>
int32_t TariffNibble(const Record& rec) {
  return rec.StepMode == 0 ? 0x5 : 0xA;
}

// What a water meter puts in place of the opening nibble.
constexpr int32_t kTaken = 0x7;
constexpr int32_t kTakenOverdrawn = 0xA;

// Types 213 and 214 have several meters with one alarm level, and the same sale for each.
namespace shared_alarm {
void Read(ByteView image, TWData& rec);
void Write(ByteSpan image, const TWData& rec);

// In a meter's record.
constexpr HexDigits kQuantity{Hi(0), 5};
constexpr Nibble kState{Lo(2)};

void EncodeSale(const TWData& rec, ByteSpan record);
}  // namespace shared_alarm

}  // namespace vorn::cardlib::t5557
