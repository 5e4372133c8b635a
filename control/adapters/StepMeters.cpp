// The product lines that take one StepRecord for each meter.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include "common/Date.h"
#include "control/adapters/Helpers.h"
#include "control/adapters/ProductLines.h"
#include "include/VornMeter.h"
#include "outside/InfraStepMeter.h"
#include "outside/QB_Hot_MeterInterface.h"
#include "outside/QBmeterInterface.h"
#include "outside/WriteLessStepMeter.h"

namespace vorn::control {
namespace {

// Every library is handed the longer record, and the step-tariff ones see only its start.
using RecordCall = int32_t(QbRecord& rec);

struct MeterKind {
  RecordCall* read;
  RecordCall* write;
  int32_t (*oper_mode)(const TMeterInfo& meter);
  const char* status_fields = nullptr;  // Null for a meter that reports no date.
  const char* status_until_read = kStatusFields;
  int32_t meter_type = 0;  // Where the library's number is not the host's.
  bool sells_days = false;
};

// A water meter takes a replacement that carries the lost card's purchase like any sale.
int32_t WaterOperMode(const TMeterInfo& meter) {
  if (meter.iOpert != kReplaceCard || meter.isInsert == 0) return LineOperMode(meter);
  return meter.TradeTimes <= 1 ? VORN_OPENING : VORN_SALE;
}

constexpr MeterKind kQbElectricity{
    .read = [](QbRecord& rec) { return QbMeter_Read_QB_Elec(&rec); },
    .write = [](QbRecord& rec) { return QbMeter_Write_QB_Elec(&rec); },
    .oper_mode = LineOperMode,
};

constexpr MeterKind kQbWater{
    .read = [](QbRecord& rec) { return QbMeter_Read_QB_Water(&rec); },
    .write = [](QbRecord& rec) { return QbMeter_Write_QB_Water(&rec); },
    .oper_mode = WaterOperMode,
    .status_fields = kRfStatusFields,
};

constexpr MeterKind kQbHeat{
    .read = [](QbRecord& rec) { return QbHot_Read_QB_HOT_Water(&rec); },
    .write = [](QbRecord& rec) { return QbHot_Write_QB_HOT_Water(&rec); },
    .oper_mode = LineOperMode,
    .status_fields = kRfStatusFields,
    .sells_days = true,
};

constexpr MeterKind kInfraStep{
    .read = [](QbRecord& rec) { return InfraStep_Read_Infra_Water(&rec.Meter); },
    .write = [](QbRecord& rec) { return InfraStep_Write_Infra_Water(&rec.Meter); },
    .oper_mode = WaterOperMode,
    .status_fields = kInfraredStatusFields,
};

constexpr MeterKind kLessStep{
    .read = [](QbRecord& rec) { return LessStep_Read_Less_Step_Water(&rec.Meter); },
    .write = [](QbRecord& rec) { return LessStep_Write_Less_STEP_Water(&rec.Meter); },
    .oper_mode = WaterOperMode,
    .status_fields = kWirelessStatusFields,
    .status_until_read = kInfraredStatusFields,
    .meter_type = 235,
};

using KindOf = const MeterKind&(const TMeterInfo& meter);

// An RF card may carry meters of all three kinds.
const MeterKind& QbKind(const TMeterInfo& meter) {
  if (meter.HeadID == 240) return kQbHeat;
  return meter.HeadID == 219 ? kQbWater : kQbElectricity;
}

template <const MeterKind& Kind>
const MeterKind& Always(const TMeterInfo&) {
  return Kind;
}

StepRecord KeyedRecord(const MeterKind& kind, const TCardInfo& info, const TMeterInfo& meter,
                       int32_t area) {
  StepRecord rec{};
  rec.UserNo = ToInt64(FitUserNoText(info.CardID));
  rec.CardType = ToInt32(CardTypeText(info.CardID));
  rec.AreaCode = area;
  rec.MeterType = kind.meter_type != 0 ? kind.meter_type : meter.HeadID;
  rec.Slot = meter.MetOrder;
  rec.StepMode = 1;
  rec.CardVersion = 1;
  return rec;
}

int32_t ReadMeter(const MeterKind& kind, const TCardInfo& info, TMeterInfo& meter) {
  meter.MetStatus = kind.status_until_read;
  meter.Runstats = kNothingToReport;
  if (meter.TradeTimes == 0) return kDone;
  QbRecord buffer{KeyedRecord(kind, info, meter, FitNumber(info.SysCode)), {}};
  if (const int32_t answer = kind.read(buffer); answer != kDone) {
    meter.Runstats = kReadFailed;
    return answer;
  }

  const StepRecord& rec = buffer.Meter;
  if (!kind.sells_days) meter.Surplus = rec.Surplus;
  if (rec.HasMeterData != 1) {
    meter.Runstats = kNoFreshData;
  } else if (kind.status_fields != nullptr) {
    meter.MetStatus = NormalStatus(kind.status_fields, rec.ReadingDate);
  }
  return kDone;
}

// The last meter decides the answer.
int32_t ReadMeters(KindOf kind_of, TCardInfo& info) {
  RequireOwnFamilyUncut(CardMeters(info), CountUse::kRead);
  int32_t code = kDone;
  for (TMeterInfo& meter : CardMeters(info)) code = ReadMeter(kind_of(meter), info, meter);
  return code;
}

// From a text that starts with YYYYMMDD.
double DayOf(std::string_view text) {
  return EncodeDate({.year = ToInt32(Substring(text, 0, 4)),
                     .month = ToInt32(Substring(text, 4, 2)),
                     .day = ToInt32(Substring(text, 6, 2))})
      .value();
}

// The first and the last day both count.
double DaysSold(const TMeterInfo& meter) {
  const double days = DayOf(meter.EndTime) - DayOf(meter.StarTime) + 1;
  return meter.iOpert == kReplaceCard && meter.isInsert == 0 ? 0 : std::max(days, 0.0);
}

StepRecord SaleRecord(const MeterKind& kind, const TCardInfo& info, const TMeterInfo& meter) {
  StepRecord rec = KeyedRecord(kind, info, meter, FitNumber<int32_t>(info.SysCode, 0));
  rec.OperMode = kind.oper_mode(meter);
  rec.Quantity = kind.sells_days ? DaysSold(meter) : meter.TotalDosage;
  if (kind.sells_days) rec.MeterNo = FitNumber<int64_t>(meter.MeterCode, 0);
  rec.Multiply = meter.Multiply;
  rec.CurrentLoad = meter.CurrentLoad;
  rec.MetConst = meter.Met_Const;
  rec.AlertLevel2 = meter.AlertLevel2;
  rec.AlertLevel1 = meter.AlertLevel1;
  rec.HoardQty = meter.HoardQty;

  rec.StepMode = StepModeOf(meter);
  rec.Price0 = meter.Price1;
  std::ranges::copy(StepPrices(meter), rec.Price);
  std::ranges::copy(StepAmounts(meter), rec.StepQty);
  rec.StepDateTime = meter.StepDateTime;
  rec.ParamVersion = meter.ParamVersion;
  rec.CardVersion = info.CardVersion;
  return rec;
}

// All the records are made first, so that a bad entry does not leave the card half sold.
int32_t WriteMeters(KindOf kind_of, const TCardInfo& info) {
  RequireNoPurchaseAfter(info, kMetersPerCard);
  RequireUncutCard(info);
  RequireOwnFamilyUncut(CardMeters(info), CountUse::kWrite);
  RequireNoNegativeSale(CardMeters(info));
  std::vector<std::pair<RecordCall*, QbRecord>> sales;
  for (const TMeterInfo& meter : CardMeters(info)) {
    const MeterKind& kind = kind_of(meter);
    sales.emplace_back(kind.write, QbRecord{SaleRecord(kind, info, meter), {}});
  }
  for (auto& [write, rec] : sales) RequireZero(write(rec));
  return kDone;
}

}  // namespace

int32_t QbReadCard(TCardInfo& info) { return ReadMeters(QbKind, info); }
int32_t QbWriteCard(const TCardInfo& info) { return WriteMeters(QbKind, info); }

int32_t InfraStepReadCard(TCardInfo& info) { return ReadMeters(Always<kInfraStep>, info); }
int32_t InfraStepWriteCard(const TCardInfo& info) { return WriteMeters(Always<kInfraStep>, info); }

int32_t LessStepReadCard(TCardInfo& info) { return ReadMeters(Always<kLessStep>, info); }
int32_t LessStepWriteCard(const TCardInfo& info) { return WriteMeters(Always<kLessStep>, info); }

}  // namespace vorn::control
