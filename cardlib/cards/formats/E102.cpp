// Type 102: electricity on an SLE4442, with a purchase count.
#include <algorithm>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Electric.h"
#include "cardlib/cards/formats/Formats.h"

namespace vorn::cardlib {

extern constexpr FormatMark kE102Mark{4, {'F', 'Z'}};

namespace {

constexpr Mark kFormatLetter{kE102Mark.at, {kE102Mark.bytes[0]}};
constexpr Mark kFormatMark{kE102Mark.at + 1, {kE102Mark.bytes[1]}};

constexpr int32_t kBlockStart = 208;
constexpr int32_t kBlockSize = 32;

// The sale: written at the counter, taken by the meter.
constexpr U8 kTradeTimes{208};
constexpr Le24 kBuyQty{209};
constexpr Le16 kAlertLevel1{212};
constexpr Le16 kAlertLevel2{214};
constexpr Le16 kCurrentLoad{216};
constexpr Le24 kParamQty1{220};

// Written back by the meter.
constexpr U8 kStatusBits{224};
constexpr Le24 kTotalDosage{226};
constexpr Le24 kUsedQty{229};
constexpr size_t kReturnArea = 232;

void EncodeE102(const TEData& rec, ByteSpan image) {
  kTradeTimes.Put(image, rec.TradeTimes);
  kBuyQty.Put(image, Round(rec.BuyQty));
  kAlertLevel1.Put(image, rec.AlertLevel1);
  kAlertLevel2.Put(image, rec.AlertLevel2);
  kCurrentLoad.Put(image, rec.CurrentLoad);
  PutOrRefuse(kParamQty1, image, rec.ParamQty1, VORN_BAD_QUANTITY);
}

void DecodeE102(TEData& rec, ByteView image) {
  Require(kTradeTimes.Get(image) != rec.TradeTimes - 1, VORN_E_NO_METER_DATA);
  Require(kTradeTimes.Get(image) == rec.TradeTimes, VORN_TRADE_TIMES_DIFFER);
  rec.BuyQty = InUnits(kBuyQty.GetOrZero(image));
  rec.ParamQty1 = kParamQty1.GetOrZero(image);
  rec.StatusBits = kStatusBits.GetOrZero(image);
  rec.TotalDosage = kTotalDosage.GetOrZero(image);
  rec.UsedQty = InUnits(kUsedQty.GetOrZero(image));
  rec.Surplus = InUnits(rec.TotalDosage) - rec.UsedQty;
  DecodeReturnMaxima(image, kReturnArea, rec);
}

}  // namespace

void ReadE102(TUserCard& card, int32_t port, TEData& rec) {
  RequireInRange(rec.TradeTimes, 1, kMaxTradeTimes, VORN_BAD_TRADE_TIMES);
  const CardImage head = card.ReadInPlace(port, 4, 16, CardKind::kSle4442);
  Require(kFormatLetter.IsOn(head), VORN_FORMAT_LETTER_MISSING);
  Require(kFormatMark.IsOn(head), VORN_FORMAT_MARK_MISSING);
  RequireOwner(sle4442::kHeader.Get(head), rec);
  DecodeE102(rec, card.ReadInPlace(port, kBlockStart, kBlockSize, CardKind::kSle4442));
}

void WriteE102(TUserCard& card, int32_t /*port*/, const TEData& rec) {
  RequireInRange(rec.TradeTimes, 0, kMaxTradeTimes, VORN_BAD_TRADE_TIMES);
  // Although its field is wider.
  RequireBelow(rec.BuyQty, 0x1p16, VORN_BAD_QUANTITY);
  RequireKeysFit(rec, Le40::kMax, Le16::kMax);
  RequireLimitsFit(rec, Le16::kMax);

  std::ranges::fill(card.Claim(kBlockStart, kBlockSize), 0);
  EncodeE102(rec, card.Image);
  if (rec.OperMode == VORN_OPENING) {
    kFormatLetter.Put(card.Image);
    kFormatMark.Put(card.Image);
  }
}

}  // namespace vorn::cardlib
