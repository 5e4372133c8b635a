// The function cards of the maker's own meters: which call serves which function and meter type.
#include <algorithm>
#include <optional>
#include <span>
#include <string>

#include "common/Date.h"
#include "control/adapters/Helpers.h"
#include "control/adapters/Own.h"
#include "control/adapters/T5557.h"
#include "include/VornMeter.h"
#include "outside/InfraStepMeter.h"
#include "outside/QB_Hot_MeterInterface.h"
#include "outside/QBmeterInterface.h"
#include "outside/WireLess_Meter.h"
#include "outside/WriteLessStepMeter.h"
#include "platform/CodePage.h"

namespace vorn::control {
namespace {

// A request on its way to a library.
struct Job : TfuncCard {
  int32_t Area() const { return FitNumber(SysCode); }
  std::string DateText() const { return FormatDateTime(datetime); }

  int32_t port;
  std::string& data_text;
};

int32_t NoCard(const Job& /*job*/) { return kFailed; }

int32_t ToolCard(const Job& job) { return T5557ToolCard(job.port, job.CardFunc, job.Area()); }

int32_t LimitsCard(const Job& job) {
  return Writecard_ModifyFhBj(job.port, job.HeadID, job.Area(), job.CurrentLoad, job.AlertLevel1,
                              job.AlertLevel2, FitNumber<int64_t>(job.MeterCode, 0));
}

int32_t StepLimitsCard(const Job& job) {
  return Writecard_Modify_StepMeter_Data(job.port, job.HeadID, job.Area(), job.CurrentLoad,
                                         job.AlertLevel1, job.AlertLevel2, FitRounded(job.HoardQty),
                                         0, 1);
}

// The tariff starts on the following day.
int32_t StepTariffCard(const Job& job) {
  const std::string start = FormatDate(job.datetime + 1) + " 00:00:00";
  return Writecard_Modify_StepMeter_Mode(
      job.port, job.HeadID, job.Area(), 1, job.meterMode, FitSingle(job.price1),
      FitSingle(job.price2), FitSingle(job.price3), FitSingle(job.price4), job.amount1, job.amount2,
      job.amount3, platform::ToGbk(job.freezdate).c_str(), start.c_str(), 1);
}

std::string DataText(const auto& rec, const std::optional<std::string>& meter_mode) {
  return R"({"SysCode":")" + std::to_string(rec.AreaCode) + R"(","CardID" : ")" +
         FormatCardId(rec.CardType, rec.UserNo) + R"(","TotalDosage" : ")" +
         FormatFixed(rec.TotalDosage, 6) + R"(","Surplus" : ")" + FormatFixed(rec.Surplus, 6) +
         (meter_mode ? R"(","MeterMode":")" + *meter_mode : "") + R"("})";
}

int32_t ElectricityReading(const Job& job) {
  TEData rec{};
  RequireZero(ReadE16Card(job.port, ReadE16CardTimes(job.port), &rec));
  job.data_text = DataText(rec, std::nullopt);
  return kDone;
}

int32_t __stdcall ReadNewestW16(int32_t port, TWData* rec) {
  return ReadW16Card(port, ReadW16CardTimes(port), rec);
}

enum class Tariff { kLeftEmpty, kReported };

template <auto Read, Tariff Mode = Tariff::kLeftEmpty>
int32_t WaterReading(const Job& job) {
  TWData rec{};
  rec.MeterType = job.HeadID;
  RequireZero(Read(job.port, &rec));
  job.data_text = DataText(rec, Mode == Tariff::kReported ? std::to_string(rec.StepMode) : "");
  return kDone;
}

using MeterTypes = std::span<const int32_t>;
constexpr MeterTypes kAnyOther;
constexpr int32_t kElectricity16[] = {101, 103, 104};
constexpr int32_t kKeyPress[] = {120, 121, 211};
constexpr int32_t kQb[] = {130, 131, 219};
constexpr int32_t kWater16[] = {203, 204, 205};
constexpr int32_t kStepWater[] = {215, 216, 217};
constexpr int32_t kWireless[] = {221};
constexpr int32_t kInfraStep[] = {234};
constexpr int32_t kHeat[] = {240};
constexpr int32_t kLessStep[] = {262};
constexpr int32_t kT5557[] = {263};

struct Row {
  CardFunction function;
  MeterTypes meter_types;
  int32_t (*call)(const Job& job);
};

// The first row that matches is taken.
constexpr Row kMatrix[] = {
    {kClearCard, kQb,
     [](const Job& j) { return QbMeter_Writecard_Clear(j.HeadID, j.Area(), j.times); }},
    {kClearCard, kWireless,
     [](const Job& j) { return Wireless_W_LessClear_Card(j.Area(), Fit<uint8_t>(j.times)); }},
    {kClearCard, kInfraStep,
     [](const Job& j) { return InfraStep_Writecard_Clear(j.HeadID, j.Area(), j.times); }},
    {kClearCard, kHeat,
     [](const Job& j) { return QbHot_QB_HOT_Writecard_Clear(j.HeadID, j.Area(), j.times); }},
    {kClearCard, kLessStep,
     [](const Job& j) { return LessStep_Writecard_Less_Step_Clear(j.Area(), j.times); }},
    {kClearCard, kT5557, ToolCard},
    {kClearCard, kAnyOther,
     [](const Job& j) { return Writecard_Clear(j.port, j.HeadID, j.Area(), j.times, 1, 0); }},

    {kCheckCard, kQb, [](const Job& j) { return QbMeter_Writecard_Check(j.HeadID, j.Area()); }},
    {kCheckCard, kWireless, [](const Job& j) { return Wireless_W_LessCheck_Card(j.Area()); }},
    {kCheckCard, kInfraStep,
     [](const Job& j) { return InfraStep_Writecard_Check(j.HeadID, j.Area()); }},
    {kCheckCard, kHeat,
     [](const Job& j) { return QbHot_QB_HOT_Writecard_Check(j.HeadID, j.Area()); }},
    {kCheckCard, kLessStep,
     [](const Job& j) { return LessStep_Writecard_Less_Step_Check(j.Area()); }},
    {kCheckCard, kT5557, ToolCard},
    {kCheckCard, kAnyOther,
     [](const Job& j) { return Writecard_Check(j.port, j.HeadID, j.Area(), j.times); }},

    {kMeterNumberCard, kQb,
     [](const Job& j) { return QbMeter_Writecard_SetNo(j.HeadID, j.WaterNo); }},
    {kMeterNumberCard, kWireless,
     [](const Job& j) { return Wireless_W_LessWaterNo_Card(j.Area(), j.WaterNo); }},
    {kMeterNumberCard, kAnyOther,
     [](const Job& j) { return Writecard_SetNo(j.port, j.HeadID, j.WaterNo); }},

    {kDateTimeCard, kQb,
     [](const Job& j) { return QbMeter_Writecard_ModifyDate(j.HeadID, j.Area(), j.datetime); }},
    {kDateTimeCard, kWireless,
     [](const Job& j) { return Wireless_W_LessDateTime_Card(j.Area(), j.datetime); }},
    {kDateTimeCard, kInfraStep,
     [](const Job& j) {
       return InfraStep_WriteCard_SetDatetime(j.HeadID, j.Area(), j.DateText().c_str());
     }},
    {kDateTimeCard, kHeat,
     [](const Job& j) {
       return QbHot_QB_HOT_Writecard_ModifyDate(j.HeadID, j.Area(), j.datetime);
     }},
    {kDateTimeCard, kLessStep,
     [](const Job& j) {
       return LessStep_WriteCard_Less_Step_SetDatetime(j.Area(), j.DateText().c_str());
     }},
    {kDateTimeCard, kT5557, ToolCard},
    {kDateTimeCard, kAnyOther,
     [](const Job& j) {
       return Writecard_ModifyDate(j.port, j.HeadID, j.Area(), j.DateText().c_str());
     }},

    {kReadingCard, kAnyOther,
     [](const Job& j) { return Writecard_CBData(j.port, j.HeadID, j.Area()); }},

    {kLimitsCard, kQb, NoCard},
    {kLimitsCard, kStepWater, StepLimitsCard},
    {kLimitsCard, kT5557, ToolCard},
    {kLimitsCard, kAnyOther, LimitsCard},

    {kValveCard, kHeat,
     [](const Job& j) { return QbHot_QB_HOT_Writecard_SetValve(j.meterMode, j.Area(), 100); }},

    {kStepTariffCard, kStepWater, StepTariffCard},

    {kReadReadingCard, kElectricity16, ElectricityReading},
    {kReadReadingCard, kWater16, WaterReading<ReadNewestW16>},
    {kReadReadingCard, kKeyPress, WaterReading<Read_Infa_ZG_Card>},
    {kReadReadingCard, kWireless, WaterReading<Read_WX_CBCard>},
    {kReadReadingCard, kQb, WaterReading<Read_QB_CBCard, Tariff::kReported>},
};

}  // namespace

int32_t WriteOwnFunctionCard(int32_t port, const TfuncCard& card, std::string& data_text) {
  // The area code says whose meters a card is for. One that is no number is the host's mistake,
  // which fails the call whatever the function, before a card is read or a code is answered.
  RequireNumber(card.SysCode);
  const auto* found = std::ranges::find_if(kMatrix, [&card](const Row& row) {
    return row.function == card.CardFunc &&
           (row.meter_types.empty() || std::ranges::count(row.meter_types, card.HeadID) > 0);
  });
  return found == std::end(kMatrix) ? kFailed : found->call({card, port, data_text});
}

}  // namespace vorn::control
