// Wireless water meters: a card header that points to the records of up to three.
#include <algorithm>
#include <array>

#include "control/adapters/Helpers.h"
#include "control/adapters/ProductLines.h"
#include "outside/WireLess_Meter.h"

namespace vorn::control {
namespace {

constexpr size_t kSlots = 3;
constexpr uint16_t kDefaultArea = 100;

WirelessCard KeyedCard(const TCardInfo& info, uint16_t area) {
  WirelessCard card{};
  card.AreaCode = area;
  card.CardType = FitNumber<uint8_t>(CardTypeText(info.CardID));
  card.UserNo = ToInt64(FitUserNoText(info.CardID));
  return card;
}

size_t ServedEntries(const TCardInfo& info) { return std::min(info.Meters.size(), kSlots); }

size_t SlotOf(const TMeterInfo& meter) {
  Require(InRange(meter.MetOrder, 1, kSlots), kDataError);
  return meter.MetOrder - 1;
}

int32_t ReadMeter(WirelessCard& card, WirelessMeter& rec, TMeterInfo& meter) {
  if (meter.TradeTimes == 0) {
    meter.Runstats = kNothingToReport;
    return kDone;
  }
  card.Meters[SlotOf(meter)] = &rec;
  if (const int32_t answer = Wireless_ReadLessUserCard(&card); answer != kDone) return answer;

  meter.Surplus = static_cast<double>(rec.Surplus);
  if (rec.NoMeterData == 1) {
    meter.Runstats = kNoFreshData;
  } else {
    meter.Runstats = kNothingToReport;
    meter.MetStatus = NormalStatus(kWirelessStatusFields, rec.ReadingDate);
  }
  return kDone;
}

WirelessMeter SaleRecord(const TMeterInfo& meter) {
  WirelessMeter rec{};
  rec.OperMode = Fit<uint8_t>(LineOperMode(meter));
  rec.AlertLevel1 = FitRounded<uint16_t>(meter.AlertLevel1);
  rec.AlertLevel2 = FitRounded<uint16_t>(meter.AlertLevel2);
  rec.Quantity = FitRounded<int64_t>(meter.TotalDosage);
  return rec;
}

}  // namespace

int32_t WirelessReadCard(TCardInfo& info) {
  RequireOwnFamilyUncut(CardMeters(info), CountUse::kRead);
  WirelessCard card = KeyedCard(info, FitNumber<uint16_t>(info.SysCode));
  std::array<WirelessMeter, kSlots> records{};
  int32_t code = kDone;
  for (size_t i = 0; i < ServedEntries(info); ++i) {
    code = ReadMeter(card, records[i], info.Meters[i]);
  }
  return code;
}

int32_t WirelessWriteCard(const TCardInfo& info) {
  RequireSlotForEveryPurchase(info, kSlots, SlotOf);
  RequireOwnFamilyUncut(CardMeters(info), CountUse::kWrite);
  RequireNoNegativeSale(CardMeters(info));
  WirelessCard card = KeyedCard(info, FitNumber<uint16_t>(info.SysCode, kDefaultArea));
  std::array<WirelessMeter, kSlots> records{};
  for (const TMeterInfo& meter : std::span(info.Meters).first(ServedEntries(info))) {
    const size_t slot = SlotOf(meter);
    records[slot] = SaleRecord(meter);
    card.Meters[slot] = &records[slot];
  }
  return Wireless_WriteLessUserCard(card);
}

}  // namespace vorn::control
