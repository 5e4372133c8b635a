#include "cardlib/cards/setting/OutsideCards.h"

#include <algorithm>
#include <span>
#include <string>

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/reader/Settings.h"
#include "common/Text.h"
#include "outside/QBQuenEMeter.h"
#include "outside/YHMeter.h"

namespace vorn::cardlib {
namespace {

// Fills the field with decimal digits, or refuses.
void PutDecimal(std::span<char> field, int64_t value, int32_t code) {
  const std::string digits = PadZeroLeft(field.size(), value);
  Require(value >= 0 && digits.size() == field.size(), code);
  std::ranges::copy(digits, field.begin());
}

void RequireQbDone(int32_t answer) { RequireZeroShifted(answer, VORN_QB_OFFSET); }

YhCardRecord StartYhCard(int32_t port, int32_t type, int32_t area, YhCardKind kind) {
  RequireInRange(area, 0, 999'999, VORN_BAD_SETTING_AREA_CODE);
  YhCardRecord record{};
  record.Port = port;
  record.Baud = kYhBaud;
  std::ranges::copy(kYhFixedDigits, record.FixedDigits);
  if (type == 171) Yh_Read_Card(&record);  // It fails on a blank card, which serves as well.
  record.Variant = type == 171 ? 1 : 0;
  record.Kind = kind;
  PutDecimal(std::span(record.AreaCode).first(6), area, VORN_BAD_SETTING_AREA_CODE);
  return record;
}

}  // namespace

void WriteQbCheckCard(int32_t type, int32_t area, int32_t check_mode) {
  QbRelayRecord record{};
  record.Variant = QbVariant(type);
  record.Function = 1;
  record.AreaCode = FitOrRefuse<uint16_t>(area, VORN_BAD_SETTING_AREA_CODE);
  record.CheckMode = LowByte(check_mode);
  RequireQbDone(Quen_MakeRelayCard(&record));
}

void WriteQbClearCard(int32_t type) {
  QbForceRecord record{};
  record.Variant = QbVariant(type);
  RequireQbDone(Quen_MakeForceCard(&record));
}

void WriteQbLimitsCard(int32_t type, int32_t area, const MeterLimits& limits, int64_t meter_no) {
  QbInitRecord record{};
  record.Variant = QbVariant(type);
  record.AreaCode = FitOrRefuse<uint16_t>(area, VORN_BAD_SETTING_AREA_CODE);
  PutDecimal(record.MeterNo, meter_no, VORN_BAD_METER_NO);
  record.AlertLevel = FitOrRefuse<uint16_t>(limits.AlertLevel1, VORN_BAD_SECOND_LIMIT);
  record.CurrentLoad = limits.CurrentLoad;
  record.Options = 0xD0;
  RequireQbDone(Quen_MakeInitCard(&record));
}

void WriteQbHoardCard(int32_t type, int32_t max_hoard) {
  QbSetRecord record{};
  record.Variant = QbVariant(type);
  record.Function = 4;
  record.MaxHoard = max_hoard;
  record.Options[0] = 0x01;
  record.Options[1] = 0x1E;
  RequireQbDone(Quen_MakeSetCard(&record));
}

void WriteYhCheckCard(int32_t port, int32_t type, int32_t area, int32_t check_mode) {
  YhCardRecord record = StartYhCard(port, type, area, kYhCheckCard);
  record.CheckMode = check_mode;
  RequireZero(Yh_Write_Card(&record));
}

void WriteYhClearCard(int32_t port, int32_t type, int32_t area, int32_t yh_number) {
  YhCardRecord record = StartYhCard(port, type, area, kYhClearCard);
  if (type == 171) {
    record.ClearMark = 0xAB;
  } else {
    PutDecimal(record.MeterNo, yh_number, VORN_BAD_METER_NO);
  }
  RequireZero(Yh_Write_Card(&record));
}

void WriteJdCard(JdFunction function, int32_t parameter, const char* text) {
  RequireZero(JD_Write4442_Func_Card(ReadJdSettingPort(), 230, function, parameter, text));
}

}  // namespace vorn::cardlib
