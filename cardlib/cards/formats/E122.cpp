// Types 122 and 127: electricity on a T5557 card, with totals that the meter keeps up.
#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Electric.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/RfCard.h"

namespace vorn::cardlib {
namespace {

constexpr Mark kIssued{6, {0xCC}};
constexpr U8 kStatusBits{7};
constexpr Le24 kBuyQty{8};
constexpr Check5A kSaleCheck{8, 10};
constexpr Le24 kTotalDosage{12};
constexpr Le24 kUsedQty{15};
constexpr Le16 kReturnWord1{18};
constexpr Le32 kReturnArea{18};

void DecodeE122(TEData& rec, ByteView image) {
  Require(kSaleCheck.Holds(image) && t5557::kLetterTotalsCheck.Holds(image), VORN_E_NO_METER_DATA);
  const int32_t ratio = RatioOf(rec);
  const auto quantity = [&](const Le24& field) {
    return ToHostUnits(field.GetOrZero(image), ratio);
  };
  rec.StatusBits = kStatusBits.Get(image);
  rec.BuyQty = InUnits(quantity(kBuyQty));
  rec.TotalDosage = quantity(kTotalDosage);
  rec.UsedQty = InUnits(quantity(kUsedQty));
  rec.Surplus = SurplusOf(rec);
  rec.ReturnWord1 = kReturnWord1.GetOrZero(image);
}

}  // namespace

void ReadE122(TUserCard& card, int32_t port, TEData& rec) {
  const CardImage image = t5557::ReadAll(card, port);
  Require(t5557::kLetterMark.IsOn(image), VORN_FORMAT_MARK_MISSING);
  Require(kIssued.IsOn(image), VORN_E_NO_METER_DATA);
  rec.StatusBits = 0;
  RequireOwner({t5557::kLetterAreaCode.Get(image), 1, t5557::kLetterUserNo.Get(image)}, rec);
  DecodeE122(rec, image);
}

void WriteE122(TUserCard& card, int32_t /*port*/, const TEData& rec) {
  t5557::RequireSaleFits(rec.BuyQty, rec, Le16::kMax);
  const ByteSpan image = t5557::ClaimAll(card);
  const auto put_quantity = [&](const Le24& field, float quantity, int32_t ratio) {
    PutOrRefuse(field, image, ToCardUnits(quantity, ratio), VORN_BAD_QUANTITY);
  };
  t5557::kLetterAreaCode.Put(image, rec.AreaCode);
  t5557::kLetterUserNo.Put(image, rec.UserNo);
  t5557::kLetter.Put(image, FindMeterType(rec.MeterType).variant.letter);
  t5557::kLetterMark.Put(image);
  put_quantity(kBuyQty, rec.BuyQty, SaleRatioOf(rec));
  kSaleCheck.Seal(image);

  if (rec.OperMode != VORN_SALE) t5557::kLetterIssuedMark.Put(image);
  if (rec.OperMode == VORN_OPENING || rec.OperMode == VORN_REISSUE) {
    // The meter's totals, which it keeps up from here on.
    const int32_t ratio = RatioOf(rec);
    put_quantity(kTotalDosage, rec.BuyQty, ratio);
    put_quantity(kUsedQty, rec.OperMode == VORN_REISSUE ? rec.UsedQty : 0, ratio);
    kReturnArea.Put(image, 0);
    t5557::kLetterTotalsCheck.Seal(image);
  }
}

}  // namespace vorn::cardlib
