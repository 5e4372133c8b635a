// Infrared water meters. The library is called once for each meter, with all the blocks so far.
#include <vector>

#include "control/adapters/Helpers.h"
#include "control/adapters/ProductLines.h"
#include "include/VornMeter.h"
#include "outside/InfraWater_Interface.h"

namespace vorn::control {
namespace {

InfraWaterCard KeyedCard(const TCardInfo& info, int32_t area) {
  InfraWaterCard card{};
  card.AreaCode = area;
  card.CardType = ToInt32(CardTypeText(info.CardID));
  card.UserNo = ToInt64(FitUserNoText(info.CardID));
  return card;
}

int32_t ReadMeter(InfraWaterCard& card, InfraWaterMeter& block, TMeterInfo& meter) {
  meter.MetStatus = kInfraredStatusFields;
  meter.Runstats = kNothingToReport;
  if (meter.TradeTimes == 0) return kDone;
  block.Slot = meter.MetOrder;
  if (const int32_t answer = InfraWater_Read_infraWater_Card(&card); answer != kDone) {
    meter.Runstats = kReadFailed;
    return answer;
  }

  meter.Surplus = block.Surplus;
  if (block.NoMeterData != 0) {
    meter.Runstats = kNoFreshData;
  } else {
    meter.MetStatus = NormalStatus(kInfraredStatusFields, block.ReadingDate);
  }
  return kDone;
}

InfraWaterMeter SaleBlock(const TMeterInfo& meter) {
  InfraWaterMeter block{};
  block.Quantity = FitSingle(meter.TotalDosage);
  block.Slot = meter.MetOrder;
  block.AlertLevel2 = FitRounded(meter.AlertLevel2);
  block.AlertLevel1 = FitRounded(meter.AlertLevel1);
  block.OperMode = meter.iOpert == kReplaceCard ? VORN_OPENING : LineOperMode(meter);
  return block;
}

}  // namespace

int32_t InfraWaterReadCard(TCardInfo& info) {
  RequireOwnFamilyUncut(CardMeters(info), CountUse::kRead);
  InfraWaterCard card = KeyedCard(info, FitNumber(info.SysCode));
  const std::span<TMeterInfo> meters = CardMeters(info);
  int32_t code = kDone;
  for (size_t i = 0; i < meters.size(); ++i) code = ReadMeter(card, card.Meters[i], meters[i]);
  return code;
}

int32_t InfraWaterWriteCard(const TCardInfo& info) {
  RequireNoPurchaseAfter(info, kMetersPerCard);
  RequireOwnFamilyUncut(CardMeters(info), CountUse::kWrite);
  RequireNoNegativeSale(CardMeters(info));
  InfraWaterCard card = KeyedCard(info, FitNumber<int32_t>(info.SysCode, 0));
  std::vector<InfraWaterMeter> blocks;
  for (const TMeterInfo& meter : CardMeters(info)) blocks.push_back(SaleBlock(meter));
  for (size_t i = 0; i < blocks.size(); ++i) {
    card.Meters[i] = blocks[i];
    RequireZero(InfraWater_Write_infraWater_Card(card));
  }
  return kDone;
}

}  // namespace vorn::control
