#include "control/adapters/It.h"

#include <algorithm>
#include <cstdlib>

#include "control/adapters/Helpers.h"
#include "outside/MyDll.h"

namespace vorn::control {
namespace {

// Hosts know the library's codes by their distance from this one.
constexpr int32_t kCodeBase = -5000;

void RequireDone(int32_t answer) {
  if (answer == 0) return;
  const int64_t distance = std::abs(int64_t{answer} - kCodeBase);
  Require(distance != 0, kCodeBase);
  throw Refusal(static_cast<int32_t>(std::max<int64_t>(-distance, INT32_MIN)));
}

int32_t PositionOf(const TMeterInfo& meter) {
  Require(InRange(meter.MetOrder, 1, kMetersPerCard), kDataError);
  return meter.MetOrder;
}

ItReadRecord Read(int32_t position) {
  ItReadRecord record{};
  RequireDone(fn_iTReCard(0, &record, position));
  return record;
}

int32_t ToTenths(double quantity) { return FitRounded(quantity * 10); }
int32_t WholeUnits(int32_t tenths) { return tenths / 10; }

}  // namespace

int32_t ItReadCardID(int32_t /*port*/, TCardInfo& info) {
  const ItReadRecord record = Read(1);
  info.SysCode = std::to_string(record.SysCode);
  info.CardID = std::to_string(record.CardNo);
  return kDone;
}

int32_t ItReadCard(int32_t /*port*/, TCardInfo& info) {
  TMeterInfo& meter = FirstMeter(info);
  RequireUncut(meter);
  const ItReadRecord record = Read(PositionOf(meter));
  meter.MetStatus = kStatusFields;
  meter.Runstats = meter.TradeTimes == 0 || record.ReadMark != 0 ? kNothingToReport : kNoFreshData;
  meter.TradeTimes = static_cast<uint16_t>(record.TradeTimes);
  meter.LastBuyQty = WholeUnits(record.LastBuyQty);
  meter.Surplus = WholeUnits(record.Surplus);
  meter.HoardQty = WholeUnits(record.HoardQty);
  meter.AlertLevel1 = WholeUnits(record.AlertLevel1);
  meter.AlertLevel2 = WholeUnits(record.AlertLevel2);
  meter.fUseTotal = WholeUnits(record.UseTotal);
  return kDone;
}

int32_t ItWriteCard(int32_t /*port*/, TCardInfo& info) {
  const TMeterInfo& meter = FirstMeter(info);
  RequireNoPurchaseAfter(info, 1);
  RequireUncut(meter);
  RequireNoNegativeSale(meter);
  const int32_t position = PositionOf(meter);
  ItWriteRecord record{};
  record.SysCode = FitNumber(info.SysCode);
  record.CardNo = FitNumber(info.CardID);
  record.AlertLevel1 = ToTenths(meter.AlertLevel1);
  record.AlertLevel2 = ToTenths(meter.AlertLevel2);
  record.HoardQty = ToTenths(meter.HoardQty);
  record.TradeTimes = meter.TradeTimes;
  record.LastBuyQty = ToTenths(meter.LastBuyQty);

  RequireDone(fn_iTClearCard(position));
  RequireDone(fn_iTWriteCard(OpensAccount(meter) ? kItNewCard : kItPurchase, 0, &record, position));
  return kDone;
}

}  // namespace vorn::control
