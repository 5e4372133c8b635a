// Reads the meters of a card through VornMeter, and compares them with what the host knows.
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "common/Date.h"
#include "common/Text.h"
#include "control/adapters/CardLibrary.h"
#include "control/adapters/Helpers.h"
#include "control/adapters/Own.h"

namespace vorn::control {
namespace {

constexpr int kDaysAReadingIsFresh = 7;

// Tolerated from a third-family meter, though none of the present formats answers with it.
constexpr int32_t kNoThirdFamilyData = -59;

struct StatusWord {
  int bit;
  const char* word;
};

std::string StatusText(int32_t bits, std::initializer_list<StatusWord> words, double date) {
  std::string text = (bits & 0xFF) == 0 ? "正常" : "";
  for (const auto& [bit, word] : words) {
    if ((bits >> bit & 1) != 0) text += word;
  }
  return text + kStatusFields + FormatDate(date);
}

std::string StatusText(const TEData& rec, int32_t meter_type) {
  return StatusText(rec.StatusBits,
                    {{0, "存储器故障"},
                     {2, " 窃电"},
                     {4, " 继电器故障"},
                     {7, meter_type == 105 ? " 电表盖被打开过" : " 计度器故障"}},
                    rec.ReadingDate);
}

std::string StatusText(const TWData& rec) {
  return StatusText(rec.StatusBits,
                    {{0, "检漏"},
                     {2, " 阀超时"},
                     {3, " 卡开关短路"},
                     {4, " 电压低"},
                     {5, " 数据异常"},
                     {6, " 磁保护"},
                     {7, " 电压低"}},
                    rec.ReadingDate);
}

// Whether a read left a record worth reporting. If not, the meter is marked as failed.
bool Accept(int32_t answer, std::initializer_list<int32_t> tolerated, TMeterInfo& meter) {
  if (answer == VORN_OK || std::ranges::count(tolerated, answer) > 0) return true;
  meter.Runstats = kReadFailed;
  return false;
}

int32_t Rounded(double value) { return Narrow<int32_t>(Round(value)); }
double Whole(double value) { return static_cast<double>(Round(value)); }

template <class Record>
Record WithKeys(Record rec, const TPubData& pub, const TMeterInfo& meter) {
  rec.UserNo = pub.UserNo;
  rec.CardType = pub.CardType;
  rec.MeterType = meter.HeadID;
  return rec;
}

int32_t ReadElectricity(const TPubData& pub, TMeterInfo& meter) {
  const bool counted = TakesCountedPurchases(meter.HeadID);
  TEData rec = WithKeys(InitEData(pub.AreaCode), pub, meter);
  rec.UserNo = ElectricityUserNo(meter.HeadID, pub.UserNo);
  if (counted) rec.TradeTimes = meter.TradeTimes;
  rec.Multiply = meter.Multiply;
  rec.MetConst = meter.Met_Const;
  rec.CurrentLoad = meter.CurrentLoad;
  rec.AlertLevel2 = Rounded(meter.AlertLevel2);
  rec.AlertLevel1 = Rounded(meter.AlertLevel1);
  const int32_t answer = ReadEData(VORN_PORT_OPENED, &rec);
  if (!Accept(answer,
              {VORN_E_NO_METER_DATA, VORN_CIPHER_USER_DIFFERS, VORN_TRADE_TIMES_DIFFER,
               VORN_BAD_TRADE_TIMES},
              meter)) {
    return answer;
  }

  const bool not_taken = answer == VORN_E_NO_METER_DATA;
  const bool same_total = Round(meter.TotalDosage) == rec.TotalDosage;
  meter.LastBuyQty = not_taken ? Whole(meter.TotalDosage - rec.Surplus) : 0;
  meter.TotalDosage = rec.TotalDosage;
  meter.Surplus = rec.Surplus;
  meter.HoardQty = 0;
  meter.Overdraft = 0;
  if (answer != VORN_OK) {
    if (meter.TradeTimes != 0) meter.Runstats = not_taken ? kNoFreshData : kOutOfStep;
    return kDone;
  }

  if (InRange(meter.HeadID, 103, 105) && !same_total) meter.Runstats = kTotalDiffers;
  if (counted && rec.TradeTimes == meter.TradeTimes - 1) {
    meter.Runstats = kNoFreshData;
  } else if (counted && rec.TradeTimes != meter.TradeTimes) {
    meter.Runstats = kOutOfStep;
    meter.TradeTimes = static_cast<uint16_t>(rec.TradeTimes);
  }
  meter.MetStatus = StatusText(rec, meter.HeadID);
  return kDone;
}

int32_t ReadWater(const TPubData& pub, TMeterInfo& meter) {
  if (meter.TradeTimes == 0) return kDone;
  TWData rec = WithKeys(InitWData(pub.AreaCode), pub, meter);
  rec.Slot = meter.MetOrder;
  rec.TradeTimes = meter.TradeTimes;
  rec.AlertLevel2 = Rounded(meter.AlertLevel2);
  rec.AlertLevel1 = Rounded(meter.AlertLevel1);
  rec.HoardQty = ToSingle(meter.HoardQty);
  rec.Amount = ToSingle(meter.TotalDosage);
  const int32_t answer = ReadWData(VORN_PORT_OPENED, &rec);
  if (!Accept(
          answer,
          {VORN_E_NO_METER_DATA, VORN_NO_METER_DATA, VORN_TOTALS_CHECK_WRONG, VORN_NO_READING_DATE},
          meter)) {
    return answer;
  }

  meter.TradeTimes = static_cast<uint16_t>(rec.TradeTimes);
  meter.AlertLevel1 = rec.AlertLevel1;
  meter.AlertLevel2 = rec.AlertLevel2;
  meter.Surplus = Whole(rec.Surplus);
  meter.HoardQty = Whole(rec.HoardQty);
  if (answer != VORN_OK) {
    meter.Runstats = kNoFreshData;
    return kDone;
  }

  if (Round(meter.TotalDosage) != Round(rec.TotalDosage) && !InRange(meter.HeadID, 215, 217)) {
    meter.Runstats = kTotalDiffers;
    meter.TotalDosage = Whole(rec.TotalDosage);
  }
  meter.MetStatus = StatusText(rec);
  return kDone;
}

int32_t ReadThirdFamily(const TPubData& pub, TMeterInfo& meter) {
  TOData rec = WithKeys(InitOData(pub.AreaCode), pub, meter);
  rec.Slot = meter.MetOrder;
  const int32_t answer = ReadOData(VORN_PORT_OPENED, &rec);
  if (!Accept(
          answer,
          {kNoThirdFamilyData, VORN_NO_METER_DATA, VORN_TOTALS_CHECK_WRONG, VORN_NO_READING_DATE},
          meter)) {
    return answer;
  }

  meter.TotalDosage = RoundTo(1, rec.Reading);
  meter.LastBuyTime = FormatDate(rec.ReadingDate);
  if (answer == VORN_OK) meter.MetStatus = StatusText(0, {}, rec.ReadingDate);
  const bool stale = Trunc(std::fabs(Now() - rec.ReadingDate)) > kDaysAReadingIsFresh;
  if (answer != VORN_OK || stale) meter.Runstats = kNoFreshData;
  return kDone;
}

}  // namespace

int32_t VornReadCard(int32_t port, TCardInfo& info) {
  RequireOwnFamilyUncut(CardMeters(info), CountUse::kRead);
  const int32_t first_type = FirstMeter(info).HeadID;
  const int32_t area = AreaCode(info.SysCode);
  const OpenedReader reader(port);
  const TPubData pub = ReadHeader(area, first_type);
  RequireCardOf(info, pub, IsUserOf(info.CardID, pub.UserNo));

  // The last meter decides the answer. Hosts learn of an earlier failure from its Runstats.
  int32_t code = kDone;
  for (TMeterInfo& meter : CardMeters(info)) {
    meter.Runstats = kNothingToReport;
    if (TakesCountedPurchases(meter.HeadID) && meter.TradeTimes == 0) continue;
    const int group = GroupOf(meter.HeadID);
    if (group == kElectricity) code = ReadElectricity(pub, meter);
    if (group == kWater) code = ReadWater(pub, meter);
    if (group == kThirdFamily) code = ReadThirdFamily(pub, meter);
  }
  return code;
}

}  // namespace vorn::control
