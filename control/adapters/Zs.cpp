#include "control/adapters/Zs.h"

#include "control/adapters/FunctionValues.h"
#include "control/adapters/Helpers.h"
#include "outside/ZSMeterInterFace.h"

namespace vorn::control {
namespace {

bool IsOnCard(const TMeterInfo& meter) { return meter.MetOrder == 0; }

// The last entry for the card's meter. No other may have a purchase.
const TMeterInfo& MeterToWrite(const TCardInfo& info) {
  const TMeterInfo* chosen = nullptr;
  for (const TMeterInfo& meter : CardMeters(info)) {
    if (IsOnCard(meter)) chosen = &meter;
  }
  Require(chosen != nullptr, kDataError);
  for (const TMeterInfo& meter : info.Meters) {
    if (&meter != chosen) RequireNoPurchase(meter);
  }
  return *chosen;
}

}  // namespace

int32_t ZsReadCardID(int32_t port, TCardInfo& info) {
  int32_t sys_code = 0;
  int32_t card_no = 0;
  const int32_t answer = ZS_ReadCard_ID(port, &sys_code, &card_no, kZsReader);
  if (answer != 0) return AsFailure(answer);
  info.SysCode = std::to_string(sys_code);
  info.CardID = FormatDigits(8, card_no);
  return kDone;
}

int32_t ZsReadCard(int32_t port, TCardInfo& info) {
  ZsCardRecord record{};
  RequireZero(ZS_ReadCard(port, &record, kZsReader));
  for (TMeterInfo& meter : CardMeters(info)) {
    if (!IsOnCard(meter)) continue;
    meter.LastBuyQty = record.LastBuyQty;
    meter.CurrentLoad = record.CurrentLoad / 1000;
    meter.Met_Const = record.Met_Const;
    meter.AlertLevel2 = record.AlertLevel2;
    meter.TradeTimes = static_cast<uint16_t>(record.TradeTimes);
    meter.TotalDosage = record.TotalDosage;
    meter.Runstats = record.ReadMark == 1 ? kNoFreshData : kNothingToReport;
  }
  return kDone;
}

int32_t ZsWriteCard(int32_t port, TCardInfo& info) {
  const TMeterInfo& meter = MeterToWrite(info);
  RequireUncut(meter);
  RequireNoNegativeSale(meter);
  ZsCardRecord record{};
  record.LastBuyQty = meter.LastBuyQty;
  record.CardNo = FitNumber<int64_t>(info.CardID);
  record.SysCode = FitNumber(info.SysCode);
  record.CurrentLoad = meter.CurrentLoad;
  record.Met_Const = meter.Met_Const;
  record.AlertLevel2 = meter.AlertLevel2;
  record.TradeTimes = meter.TradeTimes;
  record.TotalDosage = meter.TotalDosage;
  return ZS_WriteCard(port, &record, kZsReader);
}

int32_t ZsWriteFuncCard(int32_t port, const TfuncCard& card, std::string& /*data_text*/) {
  const FunctionValues values(card);
  FunctionTexts texts = values.Texts();
  return ZS_WriteFuncCard(port, card.CardFunc, &texts, kZsReader);
}

}  // namespace vorn::control
