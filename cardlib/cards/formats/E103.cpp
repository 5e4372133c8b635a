// Types 103 to 105, 113 and 114: electricity on an SLE4442, with check bytes.
#include <algorithm>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Electric.h"
#include "cardlib/cards/formats/Formats.h"

namespace vorn::cardlib {
namespace {

constexpr Mark kFormatLetter{16, {'F'}};
constexpr U8 kVariantLetter{17};
constexpr Mark kFormatMark{18, {0xCC}};
constexpr Mark kOpened{19, {0x00}};
constexpr Mark kSold{19, {0xC3}};
constexpr Mark kTakenByMeter{19, {'Z'}};
constexpr U8 kStatusBits{20};

constexpr int32_t kBlockStart = 208;
constexpr int32_t kBlockSize = 32;

// The sale: written at the counter, taken by the meter.
constexpr Le16 kAlertLevel1{208};
constexpr U8 kModeBits{209};  // Shares the alarm level's high byte.
constexpr Le16 kAlertLevel2{210};
constexpr Le16 kCurrentLoad{212};
constexpr Le24 kParamQty2{214};
constexpr Le24 kParamQty1{217};
constexpr Le24 kBuyQty{220};
constexpr Check5A kSaleCheck{208, 222};

// Written back by the meter.
constexpr Le24 kTotalDosage{224};
constexpr Le24 kUsedQty{227};
constexpr U8 kPulseRemainder{230};
constexpr Check5A kTotalsCheck{224, 230};
constexpr size_t kReturnArea = 232;

constexpr int32_t kCountsPulses = 105;

void EncodeE103(const TEData& rec, ByteSpan image) {
  const bool scaled = FindMeterType(rec.MeterType).multiply == MultiplyRule::kRequired;
  const auto put_quantity = [&](const Le24& field, double quantity) {
    PutOrRefuse(field, image, ToCardUnits(quantity, scaled ? rec.Multiply : 1), VORN_BAD_QUANTITY);
  };
  kAlertLevel1.Put(image, rec.AlertLevel1);
  kModeBits.PutLow(image, kModeBits.Get(image) ^ rec.ModeBits);
  kAlertLevel2.Put(image, rec.AlertLevel2);
  kCurrentLoad.Put(image, rec.CurrentLoad);
  put_quantity(kParamQty2, rec.ParamQty2);
  put_quantity(kParamQty1, rec.ParamQty1);
  put_quantity(kBuyQty, rec.BuyQty);
  kSaleCheck.Seal(image);
}

void DecodeE103(TEData& rec, ByteView image) {
  Require(kSaleCheck.Holds(image) && kTotalsCheck.Holds(image), VORN_E_NO_METER_DATA);
  const auto quantity = [&](const Le24& field) {
    return ToHostUnits(field.GetOrZero(image), rec.Multiply);
  };
  rec.ModeBits = kModeBits.GetOrZero(image) & 3;
  rec.ParamQty2 = quantity(kParamQty2);
  rec.ParamQty1 = quantity(kParamQty1);
  rec.BuyQty = InUnits(quantity(kBuyQty));
  rec.TotalDosage = quantity(kTotalDosage);
  rec.UsedQty = InUnits(quantity(kUsedQty));
  if (rec.MeterType == kCountsPulses) {
    // The meter counts down, in sixteens, the pulses left of the unit that it has begun.
    const int64_t tenths_left = Round(kPulseRemainder.Get(image) * 160.0 / rec.MetConst);
    rec.UsedQty = ToSingle(rec.UsedQty + 1.0 - static_cast<double>(tenths_left) / 10);
  }
  rec.Surplus = ToSingle(static_cast<double>(rec.TotalDosage) - rec.UsedQty);
  DecodeReturnBytes(image, kReturnArea, rec);
}

}  // namespace

void ReadE103(TUserCard& card, int32_t port, TEData& rec) {
  const CardImage head = card.ReadInPlace(port, 8, 16, CardKind::kSle4442);
  Require(kFormatLetter.IsOn(head), VORN_FORMAT_LETTER_MISSING);
  Require(kVariantLetter.Get(head) == E103Letter(rec.MeterType), VORN_VARIANT_LETTER_WRONG);
  Require(kFormatMark.IsOn(head), VORN_FORMAT_MARK_MISSING);
  Require(kTakenByMeter.IsOn(head), VORN_E_NO_METER_DATA);
  rec.StatusBits = kStatusBits.Get(head);
  RequireOwner(sle4442::kHeader.Get(head), rec);

  const CardImage block = card.ReadInPlace(port, kBlockStart, kBlockSize, CardKind::kSle4442);
  Require(rec.MeterType != kCountsPulses || rec.MetConst != 0, VORN_BAD_CONSTANT);
  DecodeE103(rec, block);
}

void WriteE103(TUserCard& card, int32_t /*port*/, const TEData& rec) {
  RequireBelow(rec.BuyQty, 0x1p24, VORN_BAD_QUANTITY);
  RequireKeysFit(rec, Le40::kMax, Le16::kMax);
  RequireLimitsFit(rec, 1023);

  std::ranges::fill(card.Claim(kBlockStart, kBlockSize), 0);
  EncodeE103(rec, card.Image);
  if (rec.OperMode >= VORN_OPENING) {
    kFormatLetter.Put(card.Image);
    kVariantLetter.Put(card.Image, E103Letter(rec.MeterType));
    kFormatMark.Put(card.Image);
  }
  (rec.OperMode == VORN_OPENING ? kOpened : kSold).Put(card.Image);
}

}  // namespace vorn::cardlib
