// The two cards of the step-tariff meters: one with the limits, one with the prices.
#include "cardlib/cards/setting/Frames.h"
#include "cardlib/cards/setting/TMeterManagerCard.h"
#include "common/Date.h"
#include "common/Text.h"

namespace vorn::cardlib {
namespace {

using enum Family;

// These come before the meter type is looked at.
void RequireDataInRange(int32_t area, const StepData& data) {
  WideArea(area);
  Limit(data.limits.CurrentLoad, VORN_BAD_FIRST_LIMIT);
  Limit(data.HoardQty, VORN_BAD_HOARD_QTY);
  Limit(data.limits.AlertLevel1, VORN_BAD_FIRST_LIMIT);
  Limit(data.limits.AlertLevel2, VORN_BAD_SECOND_LIMIT);
  RequireInRange(data.A8, 0, Be16::kMax, VORN_BAD_CONSTANT);
  Limit(data.A9, VORN_BAD_RATIO);
}

SettingCard S50DataFrame(int32_t type, int32_t area, uint8_t code, int32_t length,
                         const StepData& data) {
  const int64_t factor = type == 237 ? 100 : 1000;
  return DatedS50Frame(type, area, code, 0, length)
      .Put(Be16{17}, data.CardSeq)
      .Put(Be24{34}, data.limits.AlertLevel1 * factor, VORN_BAD_FIRST_LIMIT)
      .Put(Be24{37}, data.limits.AlertLevel2 * factor, VORN_BAD_SECOND_LIMIT)
      .Put(Be32{40}, data.HoardQty * factor)
      .Put(Be24{44}, data.A8 * factor >> 8);  // The upper three of four bytes.
}

int FirstTwoDigits(int32_t value) {
  while (value > 99) value /= 10;
  return value;
}

SettingCard ComposeTagDataCard(int32_t type, int32_t area, const StepData& data) {
  const size_t at = IsFineStepTag(type) ? 11 : 6;
  const int32_t load = data.limits.CurrentLoad;
  SettingCard card = TagFrame(type, area, 0x8, data.A9)
                         .Byte(5, type < 200 ? 0x22 : 0x10)
                         .Put(Be16{at}, data.limits.AlertLevel1)
                         .Put(Be16{at + 2}, data.limits.AlertLevel2)
                         .Put(Be16{at + 6}, data.HoardQty)
                         .Put(Be16{at + 8}, data.A8);
  if (InRange(type, 216, 217)) {
    return card.Put(U8{16}, load / 100, VORN_BAD_FIRST_LIMIT).Put(U8{17}, load % 100);
  }
  if (type == 126 || type == 129) card.Put(Be16{at + 10}, data.A9);
  return card.Put(Be16{at + 4}, load);
}

SettingCard ComposeDataCard(int32_t type, int32_t area, const StepData& data) {
  RequireDataInRange(area, data);
  switch (FamilyOf(type)) {
    case kS50Electric:
      return S50DataFrame(type, area, 0xCA, 96, data)
          .Byte(16, 0x13)
          .Put(Be24{47}, data.limits.CurrentLoad)
          .Bcd(52, {FirstTwoDigits(data.A9)})
          .With(CheckCrc16{32, 61})
          .With(CheckCrc16{64, 93});
    case kS50Water:
      return S50DataFrame(type, area, 0x88, 80, data)
          .Byte(16, 0x10)
          .Byte(47, 0x01)
          .With(CheckCrc16{32, 77})
          .Scrambled();
    case kStepTag:
      return ComposeTagDataCard(type, area, data);
    default:
      throw Refusal(VORN_NO_TARIFF_CARD);
  }
}

SettingCard ModeFrame(int32_t type, int32_t area, const StepMode& mode) {
  const bool fine = IsFineStepTag(type);
  if (mode.SetMode == 0 || InRange(type, 125, 126)) {
    return TagFrame(type, area, 0x8, mode.CodeVariant).Byte(5, fine ? 0x44 : 0x40);
  }
  return TagFrame(type, area, fine ? 0xA : 0xD, mode.CodeVariant)
      .Byte(5, mode.MeterMode == 0 ? 0xA5 : 0x5A);
}

SettingCard ComposeModeCard(int32_t type, int32_t area, const StepMode& mode) {
  Require(FamilyOf(type) == kStepTag, VORN_NO_TARIFF_CARD);
  const bool fine = IsFineStepTag(type);
  SettingCard card = ModeFrame(type, area, mode)
                         .Put(U8{12}, Within(mode.Amount[0], 1, U8::kMax, VORN_BAD_STEP_QTY))
                         .Put(HexDigits{Hi(13), 3}, mode.Amount[1], VORN_BAD_STEP_QTY)
                         .Put(HexDigits{Lo(14), 3}, mode.Amount[2], VORN_BAD_STEP_QTY);

  Require(mode.Price[0] > 0, VORN_BAD_PRICE);
  HexDigits field{Hi(6), 3};
  for (const double price : mode.Price) {
    card.Put(field, RoundOrRefuse(price * (fine ? 1000 : 100), VORN_BAD_PRICE), VORN_BAD_PRICE);
    field.first.index += field.count;
  }

  Require(mode.FreezeDate.size() == 4, VORN_BAD_FREEZE_DATE);
  const CivilTime start = DecodeDate(DateOf(mode.StartDate, VORN_BAD_START_DATE));
  card.Bcd(fine ? 16 : 18, {YearDigits(start.year, VORN_BAD_START_DATE), start.month, start.day,
                            start.hour, start.minute});
  Require(IsDigits(mode.FreezeDate), VORN_ERROR);
  return card.Put(Digits{Hi(fine ? 21 : 16), 4}, ParseInt32(mode.FreezeDate).value_or(0));
}

}  // namespace

void TMeterManagerCard::Writecard_Modify_StepMeter_Data(int32_t port, int32_t type, int32_t area,
                                                        const StepData& data) {
  Write(port, ComposeDataCard(type, area, data));
}

void TMeterManagerCard::Writecard_Modify_StepMeter_Mode(int32_t port, int32_t type, int32_t area,
                                                        const StepMode& mode) {
  Write(port, ComposeModeCard(type, area, mode));
}

}  // namespace vorn::cardlib
