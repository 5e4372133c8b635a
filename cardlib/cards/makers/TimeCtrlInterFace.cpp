// Types 222 and 236: water meters that are sold a span of time.
#include "outside/TimeCtrlInterFace.h"

#include <chrono>

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/cards/makers/Makers.h"

namespace vorn::cardlib {
namespace {

TimeCtrlRecord WithKeys(const TWData& rec) {
  RequireKeysFit(rec, INT64_MAX, UINT16_MAX);
  TimeCtrlRecord record{};
  record.AreaCode = Narrow<uint16_t>(rec.AreaCode);
  record.CardType = Narrow<uint8_t>(rec.CardType);
  record.UserNo = rec.UserNo;
  record.MeterType = rec.MeterType;
  return record;
}

// By way of milliseconds: as a difference of two dates, a full hour can fall just short of one.
int64_t WholeHoursBetween(double start, double end) {
  using namespace std::chrono;
  constexpr double kMillisecondsADay = milliseconds(days(1)).count();
  const milliseconds span(
      RoundOrRefuse(std::fabs(end - start) * kMillisecondsADay, VORN_BAD_AMOUNT));
  return span / hours(1);
}

TimeCtrlRecord EncodeW222(const TWData& rec) {
  TimeCtrlRecord record = WithKeys(rec);
  record.OperMode = Narrow<uint8_t>(rec.WriteHeader);
  record.StartTime = rec.StartTime;
  record.EndTime = rec.EndTime;
  record.Hours = static_cast<double>(WholeHoursBetween(rec.StartTime, rec.EndTime));
  record.AlertLevel1 = FitOrRefuse<uint16_t>(rec.AlertLevel1, VORN_W_BAD_ALERT_LEVEL1);
  record.AlertLevel2 = FitOrRefuse<uint16_t>(rec.AlertLevel2, VORN_W_BAD_ALERT_LEVEL2);
  record.TimeCtrlValue = rec.TimeCtrlValue;
  record.ParamVersion = rec.ParamVersion;
  record.CardVersion = rec.CardVersion;
  return record;
}

}  // namespace

void ReadW222(TUserCard& /*card*/, int32_t /*port*/, TWData& rec) {
  TimeCtrlRecord record = WithKeys(rec);
  RequireZero(TimeCtrl_Read_TimeCtrl_Water(&record));
  rec.TotalDosage = ToSingle(record.Hours);
  rec.UsedQty = ToSingle(record.UsedQty);
  rec.Surplus = ToSingle(record.Surplus);
  rec.StartTime = record.StartTime;
  rec.EndTime = record.EndTime;
  rec.ReadingDate = record.ReadingDate;
  // Hosts expect the electricity meters' code here.
  Require(record.NoMeterData == 0, VORN_E_NO_METER_DATA);
}

void WriteW222(TUserCard& /*card*/, int32_t /*port*/, const TWData& rec) {
  TimeCtrlRecord record = EncodeW222(rec);
  RequireZero(TimeCtrl_Write_TimeCtrl_Water(&record));
}

void CheckW222(const TWData& rec) { EncodeW222(rec); }

}  // namespace vorn::cardlib
