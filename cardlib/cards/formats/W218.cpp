// Type 218: one water meter on a T5557 card, with a longer header.
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/RfCard.h"

namespace vorn::cardlib {
namespace {

constexpr Mark kUserCardMark{8, {0x85}};
constexpr HexDigits kAmount{Hi(12), 5};
constexpr Nibble kSaleMark{Lo(14)};
constexpr int32_t kSold = 0xC;
constexpr CheckC3 kSaleCheck{12, 14};
constexpr Digits kTotalHundredths{Hi(16), 8};

}  // namespace

void ReadW218(TUserCard& card, int32_t port, TWData& rec) {
  const CardImage image = t5557::ReadAll(card, port);
  Require(t5557::kDecimalHeaderCheck.Holds(image), VORN_TOTALS_CHECK_WRONG);
  Require(kUserCardMark.IsOn(image), VORN_CARD_NOT_RECOGNISED);
  Require(t5557::kDecimalAreaCode.GetStrict(image) == rec.AreaCode, VORN_OTHER_AREA);
  rec.CardType = t5557::kDecimalCardType.GetStrict(image);
  Require(t5557::kDecimalUserNo.Get(image) == rec.UserNo, VORN_OTHER_USER);
  Require(kSaleCheck.Holds(image), VORN_TOTALS_CHECK_WRONG);
  Require(kSaleMark.Get(image) == kSold, VORN_SALE_MARK_MISSING);
  rec.TotalDosage = InUnits(kTotalHundredths.GetStrict(image), 100);
  rec.Amount = InUnits(kAmount.Get(image));
}

void WriteW218(TUserCard& card, int32_t /*port*/, const TWData& rec) {
  RequireInRange(rec.AreaCode, 1, 9999, VORN_BAD_AREA_CODE);
  RequireInRange(rec.UserNo, 1, 9'999'998, VORN_BAD_USER_NO);

  const ByteSpan image = t5557::ClaimAll(card);
  t5557::kDecimalAreaCode.Put(image, rec.AreaCode);
  // Issued cards repeat the area code here, and their passwords follow from it.
  t5557::kDecimalCardType.Put(image, rec.AreaCode);
  t5557::kDecimalUserNo.Put(image, rec.UserNo);
  t5557::kDecimalHeaderCheck.Seal(image);
  t5557::kDecimalMark.Put(image);
  PutScaled(kAmount, image, rec.Amount, 1, VORN_BAD_AMOUNT);
  kSaleMark.Put(image, kSold);
  kSaleCheck.Seal(image);
  PutScaled(kTotalHundredths, image, rec.TotalDosage, 100, VORN_BAD_AMOUNT);
}

}  // namespace vorn::cardlib
