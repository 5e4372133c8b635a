#include "cardlib/cards/formats/Electric.h"

#include <algorithm>

#include "cardlib/cards/MeterTypes.h"

namespace vorn::cardlib {

void RequireLimitsFit(const TEData& rec, int32_t max_alert_level1) {
  RequireInRange(rec.CurrentLoad, 1, Le16::kMax, VORN_BAD_CURRENT_LOAD);
  RequireInRange(rec.AlertLevel1, 1, max_alert_level1, VORN_E_BAD_ALERT_LEVEL1);
  RequireInRange(rec.AlertLevel2, 1, Le16::kMax, VORN_E_BAD_ALERT_LEVEL2);
}

void DecodeReturnBytes(ByteView image, size_t at, TEData& rec) {
  rec.ReturnWord1 = Le16{at}.GetOrZero(image);
  rec.ReturnByte1 = U8{at + 2}.GetOrZero(image);
  rec.ReturnByte2 = U8{at + 3}.GetOrZero(image);
  rec.ReturnWord2 = Le16{at + 4}.GetOrZero(image);
  rec.ReturnByte3 = U8{at + 6}.GetOrZero(image);
  rec.ReturnByte4 = U8{at + 7}.GetOrZero(image);
}

void DecodeReturnMaxima(ByteView image, size_t at, TEData& rec) {
  TEData area{};
  DecodeReturnBytes(image, at, area);
  rec.ReturnWord1 = area.ReturnWord1;
  rec.ReturnWord2 = area.ReturnWord2;
  rec.ReturnMax1 = std::max(area.ReturnByte1, area.ReturnByte3);
  rec.ReturnMax2 = std::max(area.ReturnByte2, area.ReturnByte4);
}

float SurplusOf(const TEData& rec) {
  return ToSingle(static_cast<double>(rec.TotalDosage) - rec.UsedQty);
}

void sale_block::RequireFits(const TEData& rec, int32_t max_alert_level1) {
  RequireBelow(rec.BuyQty, 0x1p24, VORN_BAD_QUANTITY);
  RequireKeysFit(rec, Le40::kMax, Le16::kMax);
  RequireLimitsFit(rec, max_alert_level1);
}

void sale_block::Encode(const TEData& rec, int32_t mode_bits, ByteSpan block) {
  const bool scaled = FindMeterType(rec.MeterType).multiply == MultiplyRule::kRequired;
  const auto put_quantity = [&](const Le24& field, double quantity) {
    PutOrRefuse(field, block, ToCardUnits(quantity, scaled ? rec.Multiply : 1), VORN_BAD_QUANTITY);
  };
  kAlertLevel1.Put(block, rec.AlertLevel1);
  kModeBits.PutLow(block, kModeBits.Get(block) ^ mode_bits);
  kAlertLevel2.Put(block, rec.AlertLevel2);
  kCurrentLoad.Put(block, rec.CurrentLoad);
  put_quantity(kParamQty2, rec.ParamQty2);
  put_quantity(kParamQty1, rec.ParamQty1);
  put_quantity(kBuyQty, rec.BuyQty);
  kSaleCheck.Seal(block);
}

void sale_block::DecodeQuantities(TEData& rec, ByteView block) {
  Require(kTotalsCheck.Holds(block), VORN_E_NO_METER_DATA);
  const auto quantity = [&](const Le24& field) {
    return ToHostUnits(field.GetOrZero(block), rec.Multiply);
  };
  rec.ParamQty2 = quantity(kParamQty2);
  rec.ParamQty1 = quantity(kParamQty1);
  rec.BuyQty = InUnits(quantity(kBuyQty));
  rec.TotalDosage = quantity(kTotalDosage);
  rec.UsedQty = InUnits(quantity(kUsedQty));
}

}  // namespace vorn::cardlib
