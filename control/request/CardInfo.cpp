#include "control/request/CardInfo.h"

#include <algorithm>
#include <cmath>
#include <concepts>
#include <stdexcept>
#include <utility>

#include "common/Numbers.h"
#include "common/Text.h"
#include "control/request/Notation.h"
#include "platform/Dialogs.h"

namespace vorn::control {
namespace {

// Reads a group of values up to the first that is unreadable. False when there was one.
bool TryRead(auto read) {
  try {
    read();
    return true;
  } catch (const OutOfRange&) {
    throw;
  } catch (const std::exception&) {
    return false;
  }
}

// Tells the cashier what an XML request lacks. The read that follows then fails.
void ReportIfMissing(const Values& card, std::string_view name, std::string_view message) {
  if (!card.Has(name)) platform::ShowInformation(message, "提示");
}

// Keeps the low bits of a number that is too wide for its field, and marks the meter for it.
template <std::integral Field>
void ReadMarked(const Values& values, std::string_view name, Field& field, TMeterInfo& meter,
                CutValue mark) {
  int64_t number = 0;
  values.Read(name, number);
  field = static_cast<Field>(number);
  if (!std::in_range<Field>(number)) meter.Cut |= mark;
}

void ReadOptionalGroups(const Values& values, TMeterInfo& meter) {
  TryRead([&] {
    ReadMarked(values, "P1", meter.P1, meter, kCutParameters);
    ReadMarked(values, "P2", meter.P2, meter, kCutParameters);
    ReadMarked(values, "P3", meter.P3, meter, kCutParameters);
    ReadMarked(values, "P4", meter.P4, meter, kCutParameters);
  });
  TryRead([&] {
    ReadMarked(values, "MeterMode", meter.MeterMode, meter, kCutMeterMode);
    ReadMarked(values, "StepCycle", meter.StepCycle, meter, kCutStepCycle);
    values.Read("Price1", meter.Price1);
    values.Read("Price2", meter.Price2);
    values.Read("Price3", meter.Price3);
    values.Read("Price4", meter.Price4);
    ReadMarked(values, "Amount1", meter.Amount1, meter, kCutAmounts);
    ReadMarked(values, "Amount2", meter.Amount2, meter, kCutAmounts);
    ReadMarked(values, "Amount3", meter.Amount3, meter, kCutAmounts);
    ReadMarked(values, "Amount4", meter.Amount4, meter, kCutAmounts);
    values.ReadDateTime("StepDateTime", meter.StepDateTime);
    ReadMarked(values, "ParamVersion", meter.ParamVersion, meter, kCutParamVersion);
  });
  TryRead([&] { values.Read("fUseTotal", meter.fUseTotal); });
  TryRead([&] {
    values.Read("StarTime", meter.StarTime);
    values.Read("EndTime", meter.EndTime);
    values.Read("DeafaultWD", meter.DeafaultWD);
  });
}

TMeterInfo ReadMeter(const Values& values, const TCardInfo& info) {
  TMeterInfo meter;
  values.ReadExact("MetOrder", meter.MetOrder);
  values.Read("MeterCode", meter.MeterCode);
  values.ReadExact("iOpert", meter.iOpert);
  values.ReadExact("HeadID", meter.HeadID);
  ReadMarked(values, "Met_Const", meter.Met_Const, meter, kCutMetConst);
  values.ReadRounded("CurrentLoad", meter.CurrentLoad, 1000);
  double load = 0;
  values.Read("CurrentLoad", load);
  if (!std::in_range<int32_t>(Round(load * 1000))) meter.Cut |= kCutCurrentLoad;
  ReadMarked(values, "Multiply", meter.Multiply, meter, kCutMultiply);
  ReadMarked(values, "isInsert", meter.isInsert, meter, kCutIsInsert);
  values.Read("AlertLevel1", meter.AlertLevel1);
  values.Read("AlertLevel2", meter.AlertLevel2);
  ReadMarked(values, "TradeTimes", meter.TradeTimes, meter, kCutTradeTimes);
  values.Read("LastBuyQty", meter.LastBuyQty);
  values.Read("TotalDosage", meter.TotalDosage);
  values.Read("Surplus", meter.Surplus);
  values.Read("HoardQty", meter.HoardQty);
  values.Read("Overdraft", meter.Overdraft);
  values.Read("LastBuyTime", meter.LastBuyTime);
  values.Read("Runstats", meter.Runstats);
  if (info.Json || values.Has("WriteKey")) values.Read("WriteKey", meter.WriteKey);
  ReadOptionalGroups(values, meter);
  meter.MetStatus = kStatusFields;

  // These makers' adapters decide for themselves what a replacement card carries.
  const bool keeps_purchase = info.VendorID == 1 || info.VendorID == 13 || info.VendorID == 27;
  if (meter.iOpert == kReplaceCard && meter.isInsert == 0 && !keeps_purchase) meter.LastBuyQty = 0;
  return meter;
}

void KeepMarked(int64_t number, int32_t& field, TCardInfo& info, CutValue mark) {
  field = static_cast<int32_t>(number);
  if (!std::in_range<int32_t>(number)) info.Cut |= mark;
}

void ReadVersionAndNewArea(const Values& card, TCardInfo& info) {
  int64_t version = 0;
  int64_t area = 0;
  const bool has_version = TryRead([&] { card.Read("CardVersion", version); });
  const bool has_area = TryRead([&] { card.Read("NewArea", area); });
  // In XML the two count only as a pair.
  const bool broken_pair = !info.Json && !(has_version && has_area);
  info.CardVersion = 1;
  info.NewArea = 0;
  if (has_version && !broken_pair) KeepMarked(version, info.CardVersion, info, kCutCardVersion);
  if (has_area && !broken_pair) KeepMarked(area, info.NewArea, info, kCutNewArea);
}

void ReadWhole(const RequestValues& values, TCardInfo& info) {
  const std::vector<Values>& meters = values.meters.value();
  uint8_t this_count = 0;
  if (info.Json) {
    this_count = Narrow<uint8_t>(meters.size());
  } else {
    ReportIfMissing(values.card, "ThisCount", "XML没有表数量！");
    values.card.ReadExact("ThisCount", this_count);
  }
  values.card.ReadExact("MeterCount", info.MeterCount);
  values.card.Read("SysCode", info.SysCode);
  values.card.Read("CardID", info.CardID);
  ReadVersionAndNewArea(values.card, info);
  info.Meters.clear();
  for (size_t i = 0; i < this_count; ++i) info.Meters.push_back(ReadMeter(meters.at(i), info));
}

double Finite(double value) {
  if (!std::isfinite(value)) throw OutOfRange();
  return value;
}

Updates MeterUpdates(const TMeterInfo& meter) {
  return {{"TradeTimes", meter.TradeTimes},
          {"AlertLevel1", Finite(meter.AlertLevel1)},
          {"AlertLevel2", Finite(meter.AlertLevel2)},
          {"CurrentLoad", meter.CurrentLoad},
          {"TotalDosage", Finite(meter.TotalDosage)},
          {"Surplus", Finite(meter.Surplus)},
          {"Runstats", meter.Runstats},
          {"WriteKey", meter.WriteKey},
          {"MetStatus", meter.MetStatus},
          {"fUseTotal", Finite(meter.fUseTotal)},
          {"LastBuyQty", Finite(meter.LastBuyQty)},
          {"HoardQty", Finite(meter.HoardQty)}};
}

}  // namespace

bool TCardInfo::IsJson(std::string_view request) { return !Contains(request, "<CardInfo"); }

bool TCardInfo::Parse(std::string_view request, Extent extent) {
  Json = IsJson(request);
  try {
    const std::string_view text = Admitted(request);
    const RequestValues values = Json ? ReadJson(text) : ReadXml(text);
    if (!Json) ReportIfMissing(values.card, "VendorID", "XML没有厂家标识！");
    values.card.ReadExact("VendorID", VendorID);
    if (extent == Extent::kMeters) ReadWhole(values, *this);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::string TCardInfo::WriteResult(std::string_view request, Extent extent) const {
  if (extent == Extent::kIdentity) {
    const Updates identity{{"CardID", CardID},
                           {"SysCode", SysCode},
                           {"NewArea", std::to_string(NewArea)},
                           {"VendorID", std::to_string(VendorID)}};
    return Json ? WriteJson("{}", identity, {}) : WriteXml(Admitted(request), identity, {});
  }
  std::vector<Updates> meters(Meters.size());
  std::ranges::transform(Meters, meters.begin(), MeterUpdates);
  const std::string_view text = Admitted(request);
  return Json ? WriteJson(text, {}, meters) : WriteXml(text, {}, meters);
}

}  // namespace vorn::control
