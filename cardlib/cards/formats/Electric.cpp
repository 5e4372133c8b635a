#include "cardlib/cards/formats/Electric.h"

#include <algorithm>

#include "cardlib/cards/MeterTypes.h"

namespace vorn::cardlib {

void RequireLimitsFit(const TEData& rec, int32_t max_alert_level1,
                      std::optional<int32_t> max_mode_bits) {
  RequireInRange(rec.CurrentLoad, 1, Le16::kMax, VORN_BAD_CURRENT_LOAD);
  // A mode that the card cannot hold would be read back as another one, or change the level.
  if (max_mode_bits) RequireInRange(rec.ModeBits, 0, *max_mode_bits, VORN_E_BAD_ALERT_LEVEL1);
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

const sale_block::Layout& sale_block::LayoutOf(const TEData& rec) {
  const Layout* layout = FindMeterType(rec.MeterType).FormatFor<TEData>().block;
  return layout != nullptr ? *layout : kLayout;
}

void sale_block::RequireFits(const TEData& rec, int32_t max_mode_bits, int32_t max_alert_level1) {
  RequireBelow(rec.BuyQty, 0x1p24, VORN_BAD_QUANTITY);
  RequireKeysFit(rec, Le40::kMax, Le16::kMax);
  RequireLimitsFit(rec, max_alert_level1, max_mode_bits);
}

void sale_block::Encode(const TEData& rec, int32_t mode_bits, ByteSpan block) {
  const Layout& at = LayoutOf(rec);
  const int32_t ratio = RatioOf(rec);
  const auto put_quantity = [&](const Le24& field, double quantity, int32_t by) {
    PutOrRefuse(field, block, ToCardUnits(quantity, by), VORN_BAD_QUANTITY);
  };
  at.alert_level1.Put(block, rec.AlertLevel1);
  at.mode_bits.PutLow(block, at.mode_bits.Get(block) ^ mode_bits);
  at.alert_level2.Put(block, rec.AlertLevel2);
  at.current_load.Put(block, rec.CurrentLoad);
  put_quantity(at.param_qty2, rec.ParamQty2, ratio);
  put_quantity(at.param_qty1, rec.ParamQty1, ratio);
  put_quantity(at.buy_qty, rec.BuyQty, SaleRatioOf(rec));
  at.sale_check.Seal(block);
}

void sale_block::DecodeQuantities(TEData& rec, ByteView block, int32_t ratio) {
  const Layout& at = LayoutOf(rec);
  Require(at.totals_check.Holds(block), VORN_E_NO_METER_DATA);
  const auto quantity = [&](const Le24& field) {
    return ToHostUnits(field.GetOrZero(block), ratio);
  };
  rec.ParamQty2 = quantity(at.param_qty2);
  rec.ParamQty1 = quantity(at.param_qty1);
  rec.BuyQty = InUnits(quantity(at.buy_qty));
  rec.TotalDosage = quantity(at.total_dosage);
  rec.UsedQty = InUnits(quantity(at.used_qty));
}

}  // namespace vorn::cardlib
