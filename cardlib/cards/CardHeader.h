// Where each medium keeps the card's area code, card type and user number.
#pragma once

#include <cstdint>

#include "cardlib/cards/CardFields.h"
#include "cardlib/reader/CardTypes.h"
#include "common/Fields.h"
#include "common/Refusal.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

enum class HeaderLayout;

struct CardHeader {
  int32_t AreaCode = 0;
  int32_t CardType = 0;
  int64_t UserNo = 0;
};

template <class Record>
CardHeader HeaderOf(const Record& rec) {
  return {rec.AreaCode, rec.CardType, rec.UserNo};
}

template <class Record>
void TakeHeader(const CardHeader& header, Record& rec) {
  rec.AreaCode = header.AreaCode;
  rec.CardType = header.CardType;
  rec.UserNo = header.UserNo;
}

// Refuses a card that is not the record's.
template <class Record>
void RequireOwner(const CardHeader& card, const Record& rec) {
  Require(card.CardType == rec.CardType && card.UserNo == rec.UserNo, VORN_OTHER_USER);
  Require(card.AreaCode == rec.AreaCode, VORN_OTHER_AREA);
}

template <class AreaField, class UserField>
struct HeaderFields {
  AreaField area_code;
  U8 card_type;
  UserField user_no;

  CardHeader Get(ByteView image) const {
    return {area_code.Get(image), card_type.Get(image), user_no.Get(image)};
  }

  void Put(ByteSpan image, const CardHeader& header) const {
    PutOrRefuse(area_code, image, header.AreaCode, VORN_BAD_AREA_CODE);
    PutOrRefuse(card_type, image, header.CardType, VORN_HEADER_BAD_CARD_TYPE);
    PutOrRefuse(user_no, image, header.UserNo, VORN_HEADER_BAD_USER_NO);
  }
};

namespace at24c02 {
constexpr HeaderFields<U8, Le24> kHeader{{7}, {15}, {16}};
constexpr Mark kUserCardMark{32, {'Z'}};
constexpr Le24 kPendingAreaCode{45};
// The third family has a header of its own on the same card.
constexpr HeaderFields<U8, Le24> kThirdHeader{{64}, {65}, {66}};
constexpr CheckNibble5 kThirdHeaderCheck{65, 69};
}  // namespace at24c02

namespace sle4442 {
constexpr Mark kUserCardMarker{6, {0x0D, 0x0D}};
constexpr Mark kOperatorMarker{6, {0x0E, 0x0E}};
constexpr HeaderFields<Le16, Le40> kHeader{{8}, {10}, {11}};
constexpr Le16 kPendingAreaCode{27};

// Whether our reads take two images, each with its bytes at their card addresses, for the same
// card: issued as a user card or not, an operator card or not, and with the same format marks.
bool ReadAlike(ByteView one, ByteView other);
}  // namespace sle4442

namespace infrared {
constexpr U8 kLetter{0};
constexpr Mark kMark{1, {0xCC}};
constexpr HeaderFields<Le16, Le40> kHeader{{3}, {5}, {6}};
// Byte 12 belongs to the water meters, and splits the pending area code.
constexpr U8 kPendingAreaCodeLow{11};
constexpr Le16 kPendingAreaCodeHigh{13};

// Some meters answer in another layout, known by its check byte.
constexpr HeaderFields<Be16, Be40> kCheckedHeader{{0}, {2}, {3}};
constexpr Mark kCheckedMark{11, {0xFA}};
constexpr Check5A kCheckedHeaderCheck{0, 14};

// A water or third-family meter's record.
constexpr size_t kRecordSize = 40;
constexpr size_t RecordStart(int32_t slot) { return 48 + kRecordSize * (slot - 1); }
// One bit for each water meter, the highest for the first.
constexpr U8 kSlotBits{12};

// Refuses an image that is not in the first layout.
void RequireLetterLayout(ByteView image);
}  // namespace infrared

namespace t5557 {
constexpr int32_t kCardSize = 24;

// The letter layout.
constexpr Le16 kLetterAreaCode{0};
constexpr Le16 kLetterUserNo{2};
constexpr U8 kLetter{4};
constexpr Mark kLetterMark{5, {0xCC}};
constexpr Mark kLetterIssuedMark{6, {0xCC, 0x00}};
constexpr Check5A kLetterTotalsCheck{12, 21};

// The decimal layout.
constexpr Digits kDecimalAreaCode{Hi(0), 4};
constexpr Digits kDecimalCardType{Hi(2), 4};
constexpr Be24 kDecimalUserNo{4};
constexpr CheckNibbleByte kDecimalHeaderCheck{0, 6};
constexpr Mark kDecimalMark{8, {0x85, 0xCC}};

// The plain layout, in which the digits layout writes the user number in decimal digits.
constexpr U8 kAreaCode{0};
constexpr HexDigits kUserNo{Hi(1), 5};
constexpr Digits kUserNoDigits{Hi(1), 5};
constexpr CheckNibble kHeaderCheck{0, 2};

bool HasSealedHeader(ByteView image);
CardHeader DecodeHeader(ByteView image, HeaderLayout layout);
}  // namespace t5557

namespace s50 {
// In sector 0.
constexpr HeaderFields<Be16, Be40> kHeader{{4}, {6}, {7}};
constexpr CheckCrc16 kHeaderCheck{0, 13};

CardHeader DecodeHeader(ByteView sector0);
}  // namespace s50

// Writes the header into the image, in the layout of the meter type.
void ComposeHeader(ByteSpan image, int32_t meter_type, const CardHeader& header);

}  // namespace vorn::cardlib
