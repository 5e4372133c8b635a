// The three cards that nearly every meter takes: meter reading, check and clear.
#include "cardlib/cards/setting/Frames.h"
#include "cardlib/cards/setting/OutsideCards.h"
#include "cardlib/cards/setting/TMeterManagerCard.h"
#include "outside/InfraStepMeter.h"
#include "outside/TimeCtrlInterFace.h"
#include "outside/WireLess_Meter.h"
#include "outside/WriteLessStepMeter.h"

namespace vorn::cardlib {
namespace {

using enum Family;

// An S50 check or clear card carries a date this far ahead.
constexpr int kDaysAhead = 30;

SettingCard ComposeReadingCard(int32_t type, int32_t area) {
  using enum CardKind;
  switch (FamilyOf(type)) {
    case kE101:
      Require(type != 111, VORN_NO_READING_CARD_FOR_111);
      return E101Frame(area, Window::kA, 64).Then(e101::kReadingMark.at, 2).Put(e101::kReadingMark);
    case kE102:
      return SettingCard(kAt24c02, 0, 64)
          .Put(Le16{0}, WideArea(area))
          .Put(SignatureMark(e102::kReadingSignature, Window::kA, CardKeys::Load()));
    case kE103:
      return SettingCard(kAt24c02, 28, 48).Put(e103::kReadingMark);
    case kW203:
    case kO311:
      return SettingCard(kAt24c02, 0, 64).Put(w203::kReadingMark);
    case kO301:
      return O301Frame(area, o301::kReadingCommand, o301::kFirstRecordPointer, 0, 80);
    case kKeyPressElectric:
      return KeyPressFrame(type, kAnyArea, 0xC3);
    case kKeyPressWater:
      return KeyPressFrame(type, kAnyArea, 0x85);
    case kS50Electric:
    case kS50Water:
      return S50Frame(type, area, 0xCE);
    default:
      throw Refusal(VORN_NO_READING_CARD);
  }
}

// These tags take any mode.
uint8_t TagCheckMode(int32_t mode) {
  return InRange(mode, 0, 2) ? ModeByte(mode, {0xA5, 0xFF, 0x3C}) : 0x00;
}

// The check and clear cards of types 128 and 129 have a check byte more.
SettingCard StepTagOrder(int32_t type, int32_t area, uint8_t function, int32_t variant = 1) {
  SettingCard card = TagFrame(type, area, function, variant);
  return IsFineStepTag(type) ? card.With(Check5A{4, 6}) : card;
}

SettingCard ComposeCheckCard(int32_t type, int32_t area, int32_t mode) {
  switch (FamilyOf(type)) {
    case kE101:
      return E101Frame(area, Window::kA).ThenByte(64, ModeByte(mode, {0xA5, 0x5A}));
    case kE102:
      return E102Frame(area, 0xFF, Window::kA).Byte(16, ModeByte(mode, {0xA5, 0x5A}));
    case kE103:
      return E103Frame(type, area, 0xC1).Byte(19, ModeByte(mode, {0xA5, 0x00, 0x3C}));
    case kW203:
    case kO311:
      return W203Frame(type, area, 0x87).Byte(31, 0xFF);
    case kO301:
      throw Refusal(VORN_NO_CHECK_CARD_FOR_301);
    case kKeyPressElectric:
      return KeyPressFrame(type, area, 0xC9).Byte(2, ModeByte(mode, {0xA5, 0x00, 0x3C}));
    case kKeyPressWater:
      return KeyPressFrame(type, area, 0x87).Byte(2, ModeByte(mode, {0x00, 0x00, 0x00}));
    case kLetterTag:
      return LetterTagFrame(type, area, 0xC1).Byte(6, ModeByte(mode, {0xA5, 0xFF, 0x3C}));
    case kNibbleTag:
      return TagFrame(type, area, type == 214 ? 0x3 : 0x9).Byte(5, TagCheckMode(mode));
    case kStepTag:
      return StepTagOrder(type, area, 0x7).Byte(5, TagCheckMode(mode));
    case kS50Electric:
      return DatedS50Frame(type, area, 0xCB, kDaysAhead).Put(Be16{17}, 0xFFFF);
    case kS50Water:
      return DatedS50Frame(type, area, 0x87, kDaysAhead).Put(Be16{17}, 0xFFFF);
    default:
      throw Refusal(VORN_NO_CHECK_CARD);
  }
}

SettingCard ComposeClearCard(int32_t type, int32_t area, int32_t times, int32_t variant) {
  const auto times_up_to = [times](int32_t most) { return Within(times, 1, most, VORN_BAD_TIMES); };
  const int64_t any_times = times;
  switch (FamilyOf(type)) {
    case kE101: {
      SettingCard card = E101Frame(area, type == 101 ? Window::kB : Window::kC)
                             .Put(e101::kClearCount, 50 - times_up_to(49));
      return type == 101 ? card.ThenByte(158, 0xA5) : card;
    }
    case kE102:
      return E102Frame(area, 0xA5, Window::kC).Byte(18, 50 - times_up_to(49));
    case kE103:
      return E103Frame(type, area, 0xC8).Byte(19, 50 - times_up_to(49));
    case kW203:
      return W203Frame(type, area, 0x86).Byte(31, -times_up_to(255));
    case kO311:
      return W203Frame(type, area, 0x86).Byte(31, 0xFF - times_up_to(255));
    case kO301:
      return O301Frame()
          .Then(1024, 3)
          .Byte(1025, 0xA5)
          .Byte(1026, 0xFF - times_up_to(255))
          .Copy(o301::kSignature, CardKeys::Load().clear_command_signature);
    case kKeyPressElectric:
      return KeyPressFrame(type, area, 0xC8).Byte(2, 50 - times_up_to(49));
    case kKeyPressWater:
      return KeyPressFrame(type, area, 0x86).Byte(2, -times_up_to(49));
    case kLetterTag:
      return LetterTagFrame(type, area, 0xCB).Byte(6, 0x01);
    case kNibbleTag:
      return TagFrame(type, area, type == 214 ? 0x6 : 0x8).Byte(5, 50 - any_times);
    case kStepTag:
      return StepTagOrder(type, area, 0x6, variant)
          .Byte(5, InRange(type, 125, 126) ? 0x00 : 0x55)
          .Byte(6, 0xFF - any_times);
    case kS50Electric:
    case kS50Water:
      return DatedS50Frame(type, area, FamilyOf(type) == kS50Water ? 0x86 : 0xC8, kDaysAhead)
          .Byte(16, 0x55)
          .Put(Be16{17}, times & Be16::kMax);
    default:
      throw Refusal(VORN_NO_CLEAR_CARD);
  }
}

}  // namespace

void TMeterManagerCard::Writecard_CBData(int32_t port, int32_t type, int32_t area) {
  switch (FamilyOf(type)) {
    case kInfraStep:
      return RequireZero(InfraStep_Writecard_CBData(type, area));
    case kWirelessWater:
      return RequireZero(Wireless_W_LessReadMeter_Card(area));
    default:
      return Write(port, ComposeReadingCard(type, area));
  }
}

void TMeterManagerCard::Writecard_Check(int32_t port, int32_t type, int32_t area,
                                        int32_t check_mode) {
  switch (FamilyOf(type)) {
    case kQb:
      return WriteQbCheckCard(type, area, check_mode);
    case kInfraStep:
      return RequireZero(InfraStep_Writecard_Check(type, area));
    case kTimeCtrl:
      return RequireZero(TimeCtrl_Writecard_Check(type, area));
    case kWirelessStep:
      return RequireZero(LessStep_Writecard_Less_Step_Check(area));
    case kJd4442:
      return WriteJdCard(kJdCheckCard);
    case kYh:
      return WriteYhCheckCard(port, type, area, check_mode);
    default:
      return Write(port, ComposeCheckCard(type, area, check_mode));
  }
}

void TMeterManagerCard::Writecard_Clear(int32_t port, int32_t type, int32_t area, int32_t times,
                                        int32_t code_variant, int32_t yh_number) {
  switch (FamilyOf(type)) {
    case kQb:
      return WriteQbClearCard(type);
    case kInfraStep:
      return RequireZero(InfraStep_Writecard_Clear(type, area, times));
    case kTimeCtrl:
      return RequireZero(TimeCtrl_Writecard_Clear(type, area, times));
    case kWirelessWater:
      return RequireZero(Wireless_W_LessClear_Card(area, LowByte(times)));
    case kWirelessStep:
      return RequireZero(LessStep_Writecard_Less_Step_Clear(area, times));
    case kJd4442:
      return WriteJdCard(kJdClearCard);
    case kYh:
      return WriteYhClearCard(port, type, area, yh_number);
    default:
      return Write(port, ComposeClearCard(type, area, times, code_variant));
  }
}

}  // namespace vorn::cardlib
