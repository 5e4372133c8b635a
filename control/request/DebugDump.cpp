#include <initializer_list>

#include "common/Text.h"
#include "control/request/CardInfo.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "platform/Locale.h"

namespace vorn::control {
namespace {

// The pattern with each "%" replaced by the next value, as a line.
std::string Line(std::string_view pattern, std::initializer_list<std::string> values) {
  std::string line;
  for (const std::string& value : values) {
    const size_t at = pattern.find('%');
    line.append(pattern.substr(0, at)).append(value);
    pattern.remove_prefix(at + 1);
  }
  return line.append(pattern).append("\r\n");
}

std::string MeterLines(const TMeterInfo& meter) {
  using std::to_string;
  return Line("MetOrder : %  MeterCode : % iOpert : % HeadID: % Met_Const : % CurrentLoad : % ",
              {to_string(meter.MetOrder), meter.MeterCode, to_string(meter.iOpert),
               to_string(meter.HeadID), to_string(meter.Met_Const), to_string(meter.CurrentLoad)}) +
         Line(
             "Multiply : %  isInsert : % AlertLevel1 : % AlertLevel2: % TradeTimes : % "
             "LastBuyQty : % ",
             {to_string(meter.Multiply), to_string(meter.isInsert),
              FormatFixed(meter.AlertLevel1, 2), FormatFixed(meter.AlertLevel2, 2),
              to_string(meter.TradeTimes), FormatFixed(meter.LastBuyQty, 0)}) +
         Line("TotalDosage : %  Surplus : % HoardQty : % Overdraft: %  fUseTotal: % ",
              {FormatFixed(meter.TotalDosage, 3), FormatFixed(meter.Surplus, 3),
               FormatFixed(meter.HoardQty, 3), FormatFixed(meter.Overdraft, 3),
               FormatFixed(meter.fUseTotal, 3)}) +
         Line("MeterMode : %  StepCycle : % Price1 : % Price2: % Price3: % Price4: % ",
              {to_string(meter.MeterMode), to_string(meter.StepCycle), FormatFixed(meter.Price1, 4),
               FormatFixed(meter.Price2, 4), FormatFixed(meter.Price3, 4),
               FormatFixed(meter.Price4, 4)}) +
         Line("Amount1 : %  Amount2 : % Amount3 : % Amount4: % StepDateTime: % ParamVersion: % ",
              {to_string(meter.Amount1), to_string(meter.Amount2), to_string(meter.Amount3),
               to_string(meter.Amount4), platform::FormatUserDateTime(meter.StepDateTime),
               to_string(meter.ParamVersion)});
}

}  // namespace

void TCardInfo::DebugDump(const std::string& path) const {
  using std::to_string;
  std::string text =
      Line("VendorID : %  iMeterCount : % iThisCount : % sSysCode: % sCardID : % CardVersion : % ",
           {to_string(VendorID), to_string(MeterCount), to_string(Meters.size()), SysCode, CardID,
            to_string(CardVersion)});
  for (const TMeterInfo& meter : Meters) text += MeterLines(meter);
  platform::SaveFile(path, platform::ToGbk(text));
}

}  // namespace vorn::control
