// The cards that set a meter's clock, and the one that makes it show the date.
#include <chrono>

#include "cardlib/cards/setting/Frames.h"
#include "cardlib/cards/setting/OutsideCards.h"
#include "cardlib/cards/setting/TMeterManagerCard.h"
#include "common/Date.h"
#include "outside/InfraStepMeter.h"
#include "outside/TimeCtrlInterFace.h"
#include "outside/WriteLessStepMeter.h"
#include "platform/CodePage.h"
#include "platform/Locale.h"

namespace vorn::cardlib {
namespace {

using enum Family;

// A week belongs to the year of its Thursday.
int IsoWeek(const CivilTime& time) {
  namespace chrono = std::chrono;
  const chrono::sys_days day = chrono::year(time.year) / time.month / time.day;
  const auto thursday = day + (chrono::days(4) - chrono::days(chrono::weekday(day).iso_encoding()));
  const chrono::sys_days new_year = chrono::year_month_day(thursday).year() / 1 / 1;
  return static_cast<int>((thursday - new_year).count() / 7 + 1);
}

// The clock of the older meters: a binary year, a month nibble, and digits down to the minute.
std::array<uint8_t, 5> PackedClock(const CivilTime& time) {
  std::array<uint8_t, 5> clock{};
  U8{0}.Put(clock, YearDigits(time.year, VORN_BAD_DATE_TIME));
  Nibble{Hi(1)}.Put(clock, time.month);
  Digits{Lo(1), 2}.Put(clock, time.day);
  Digits{Lo(2), 2}.Put(clock, time.hour);
  Digits{Lo(3), 2}.Put(clock, time.minute);
  return clock;
}

// The clock of the step-tariff meters.
SettingCard WithWeekClock(SettingCard card, size_t at, const CivilTime& time) {
  return card.Bcd(at, {YearDigits(time.year, VORN_BAD_DATE_TIME), time.month, time.day,
                       IsoWeek(time), time.hour, time.minute, time.second});
}

// It lies within the bytes that it covers, where it counts as 0.
struct O311ClockCheck {
  static void Seal(ByteSpan image) {
    U8{37}.Put(image, NibbleCheck10(Covered(image, 32, 38), image[39]));
  }
};

// It also covers the nibble F, beside which it is stored.
struct O301ClockCheck {
  static void Seal(ByteSpan image) {
    const int check = NibbleCheck5(Covered(image, 1024, 1030)) >> 4;
    U8{1031}.Put(image, 0xF0 | RotateLeft4(check ^ 0xF));
  }
};

SettingCard S50DateFrame(int32_t type, int32_t area, uint8_t code, int32_t length) {
  return DatedS50Frame(type, area, code, 1, length).Byte(16, 0x80).Put(Be16{17}, 1000);
}

SettingCard ComposeDateCard(int32_t type, int32_t area, const CivilTime& time) {
  switch (FamilyOf(type)) {
    case kS50Electric:
      return S50DateFrame(type, area, 0xCA, 96)
          .Bcd(32, {YearDigits(time.year, VORN_BAD_DATE_TIME), time.month, time.day, time.hour,
                    time.minute, time.second})
          .With(CheckCrc16{32, 37});
    case kS50Water:
      return WithWeekClock(S50DateFrame(type, area, 0x88, 80), 32, time)
          .With(CheckCrc16{32, 77})
          .Scrambled();
    case kStepTag:
      return WithWeekClock(TagFrame(type, area, 0x8).Byte(5, type < 200 ? 0x88 : 0x80), 6, time);
    case kKeyPressWater:
      return KeyPressFrame(type, area, 0x88)
          .InLongForm()
          .Byte(2, 0x80)
          .Copy(16, PackedClock(time))
          .With(CheckNibble{16, 22});
    case kW203:
    case kO311: {
      Require(type != 205, VORN_NO_DATE_CARD);
      SettingCard card = W203Frame(type, area, 0x81, 33).Byte(31, 0x80).Copy(32, PackedClock(time));
      return FamilyOf(type) == kW203 ? card.With(CheckNibble{32, 38}) : card.With(O311ClockCheck{});
    }
    case kO301:
      return O301Frame(area, 0x0E, 0x12)
          .Then(1024, 8)
          .Copy(1024, Slice(PackedClock(time), 0, 4))  // Without the units of the minute.
          .With(O301ClockCheck{});
    default:
      throw Refusal(VORN_NO_DATE_CARD);
  }
}

}  // namespace

void TMeterManagerCard::Writecard_ModifyDate(int32_t port, int32_t type, int32_t area,
                                             const std::string& text) {
  const double date = DateOf(text, VORN_BAD_DATE_TIME);
  switch (FamilyOf(type)) {
    case kTimeCtrl:
      return RequireZero(TimeCtrl_Writecard_ModifyDate(type, area, date));
    case kInfraStep:
      return RequireZero(InfraStep_WriteCard_SetDatetime(type, area, text.c_str()));
    case kJd4442:
      return WriteJdCard(kJdDateCard, 1,
                         platform::ToGbk(platform::FormatUserDateTime(date)).c_str());
    case kWirelessStep:
      return RequireZero(LessStep_WriteCard_Less_Step_SetDatetime(area, text.c_str()));
    default:
      return Write(port, ComposeDateCard(type, area, DecodeDate(date)));
  }
}

void TMeterManagerCard::Writecard_ShowDate(int32_t port, int32_t type) {
  Require(FamilyOf(type) == kO301, VORN_NO_SHOW_DATE_CARD);
  Write(port, O301Frame(kAnyArea, 0x0D, 0x12));
}

}  // namespace vorn::cardlib
