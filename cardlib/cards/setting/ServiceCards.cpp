// The smaller cards: meter number, on/off switch, valve test, and the numbered functions.
#include "cardlib/cards/CardHeader.h"
#include "cardlib/cards/setting/Frames.h"
#include "cardlib/cards/setting/OutsideCards.h"
#include "cardlib/cards/setting/TMeterManagerCard.h"
#include "outside/TimeCtrlInterFace.h"
#include "outside/WireLess_Meter.h"

namespace vorn::cardlib {
namespace {

using enum Family;

// The card counts the meters from 0.
SettingCard ComposeNumberCard(int32_t type, int32_t water_no) {
  const auto one_of = [water_no](int32_t slots) {
    return Within(water_no, 1, slots, VORN_BAD_METER_NO) - 1;
  };
  const int64_t any_slot = int64_t{water_no} - 1;
  if (type == 219 || type == 238) return S50Frame(type, kAnyArea, 0x8A).Byte(16, any_slot);
  if (type == 214 || type == 215) return TagFrame(type, kAnyArea, 0x4).Byte(5, any_slot);
  switch (FamilyOf(type)) {
    case kKeyPressWater:
      return KeyPressFrame(type, kAnyArea, 0x8A).InLongForm().Byte(2, one_of(4));
    case kW203:
      return W203Frame(type, kAnyArea, 0x84).Byte(31, one_of(4));
    case kO311:
      return W203Frame(type, kAnyArea, 0x84).Byte(31, one_of(6));
    case kO301:
      return O301Frame().Byte(71, one_of(6)).Copy(65, CardKeys::Load().number_command_signature);
    default:
      throw Refusal(VORN_NO_NUMBER_CARD);
  }
}

SettingCard ComposeSwitchCard(int32_t type, int32_t area, int32_t on_off) {
  switch (FamilyOf(type)) {
    case kNibbleTag:
      Require(type != 214, VORN_NO_SWITCH_CARD);
      return TagFrame(type, area, 0xA)
          .Byte(5, 0x08)
          .Byte(22, ModeByte(on_off, {0x00, 0x80}))
          .With(Check5A{16, 22});
    case kKeyPressElectric:
      return KeyPressFrame(type, area, 0xCA)
          .Byte(2, 0x08)
          .With(Check5A{16, 22})
          .Byte(30, ModeByte(on_off, {0x80, 0x00}))
          .With(Check5A{24, 30});
    case kE101:
      return E101Frame(area, Window::kA)
          .ThenByte(12, ModeByte(on_off, {0x80, 0x40}))
          .ThenByte(64, 0x5A);
    case kE102:
      return E102Frame(area, 0xFF, Window::kA)
          .Byte(16, 0x5A)
          .Byte(17, ModeByte(on_off, {0x80, 0x00}));
    case kE103:
      return E103Frame(type, area, 0xCA)
          .Byte(19, 0x08)
          .Then(32, 8)
          .Byte(38, ModeByte(on_off, {0x00, 0x40, 0x80, 0xC0, 0x00}))
          .With(Check5A{32, 38});
    default:
      throw Refusal(VORN_NO_SWITCH_CARD);
  }
}

SettingCard ComposeFunctionCard218(int32_t func_code, int32_t a3, int32_t a4) {
  RequireInRange(func_code, 1, 5, VORN_BAD_MODE);
  SettingCard card(CardKind::kT5557, 0, t5557::kCardSize);
  card.Byte(7, 0x05).Byte(8, ModeByte(func_code - 1, {0x80, 0x84, 0x83, 0x8E, 0x8C}));
  if (func_code == 1) card.Byte(9, -int64_t{a3});
  if (func_code == 2) {
    card.Put(Digits{Hi(12), 4}, a3, VORN_BAD_SETTING_AREA_CODE)
        .Put(Digits{Hi(14), 4}, a4, VORN_BAD_METER_NO)
        .With(CheckC3{12, 17});
  }
  return card;
}

}  // namespace

void TMeterManagerCard::Writecard_SetNo(int32_t port, int32_t type, int32_t water_no) {
  switch (type) {
    case 221:
      return RequireZero(Wireless_W_LessWaterNo_Card(0, LowByte(water_no)));
    case 230:
      return WriteJdCard(kJdNumberCard, LowByte(water_no));
    case 215:
      return WriteWithoutDetail(port, ComposeNumberCard(type, water_no));
    default:
      return Write(port, ComposeNumberCard(type, water_no));
  }
}

void TMeterManagerCard::Writecard_GyBh(int32_t port, int32_t type, int32_t area, int32_t on_off) {
  Write(port, ComposeSwitchCard(type, area, on_off));
}

void TMeterManagerCard::Writecard_ValveTest(int32_t port, int32_t type) {
  if (type == 214) return WriteWithoutDetail(port, TagFrame(type, kAnyArea, 0xC));
  // One card serves all three.
  if (InRange(type, 215, 217)) {
    return WriteWithoutDetail(port, TagFrame(215, kAnyArea, 0x2).Byte(5, 0x10));
  }
  if (type == 211) return Write(port, KeyPressFrame(type, kAnyArea, 0x82).Byte(2, 0x30));
  if (FamilyOf(type) == kTimeCtrl) return RequireZero(TimeCtrl_Writecard_FM_Test(type, 0));
  Require(FamilyOf(type) == kW203 && type != 205, VORN_NO_VALVE_TEST_CARD);
  Write(port, W203Frame(type, kAnyArea, 0x82).Byte(31, 0x30));
}

void TMeterManagerCard::WriteCard_Func(int32_t type, int32_t func_code, int32_t a3, int32_t a4) {
  constexpr int32_t kPort = 10;  // The export has no argument for it.
  if (type == 218) return WriteTag218(kPort, ComposeFunctionCard218(func_code, a3, a4));
  Require(FamilyOf(type) == kLetterTag, VORN_NO_FUNCTION_CARD);
  Write(kPort, LetterTagFrame(type, a3, 0xCD)
                   .Put(Le16{8}, int64_t{a4} * 100, VORN_BAD_STEP_QTY)
                   .With(Check5A{8, 14}));
}

void TMeterManagerCard::Writecard_SQK() { WriteJdCard(kJdSqkCard); }

}  // namespace vorn::cardlib
