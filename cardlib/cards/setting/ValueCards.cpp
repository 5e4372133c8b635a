// The cards that bring a meter new limits, or a purchase.
#include "cardlib/cards/setting/Frames.h"
#include "cardlib/cards/setting/OutsideCards.h"
#include "cardlib/cards/setting/TMeterManagerCard.h"

namespace vorn::cardlib {
namespace {

using enum Family;

// A limits card whose family tests all three limits, even one that it does not carry.
SettingCard WithLimitsTested(SettingCard frame, const MeterLimits& limits) {
  Limit(limits.CurrentLoad, VORN_BAD_FIRST_LIMIT);
  Limit(limits.AlertLevel1, VORN_BAD_SECOND_LIMIT);
  Limit(limits.AlertLevel2, VORN_BAD_THIRD_LIMIT);
  return frame;
}

// The three limits in a row, and their check byte.
template <class Word>
SettingCard WithLimitsBlock(SettingCard frame, size_t at, const MeterLimits& limits) {
  return WithLimitsTested(std::move(frame), limits)
      .Put(Word{at}, limits.AlertLevel1)
      .Put(Word{at + 2}, limits.AlertLevel2)
      .Put(Word{at + 4}, limits.CurrentLoad)
      .With(Check5A{at, at + 6});
}

// The two alarm levels of a water meter, of two digits each, in a block that starts at `at`.
SettingCard WithAlarmDigits(SettingCard frame, size_t at, const MeterLimits& limits) {
  return frame.Put(Digits{Lo(at + 4), 2}, Within(limits.AlertLevel1, 1, 99, VORN_BAD_SECOND_LIMIT))
      .Put(Digits{Lo(at + 5), 2}, Within(limits.AlertLevel2, 1, 99, VORN_BAD_THIRD_LIMIT))
      .With(CheckNibble{at, at + 6});
}

// Type 209 has them in binary, the low byte first, and half a byte off.
SettingCard WithAlarmWords(SettingCard frame, const MeterLimits& limits) {
  const int32_t level1 = Within(limits.AlertLevel1, 1, 9998, VORN_BAD_SECOND_LIMIT);
  const int32_t level2 = Within(limits.AlertLevel2, 1, 9998, VORN_BAD_THIRD_LIMIT);
  return frame.Put(HexDigits{Lo(36), 2}, LowByte(level1))
      .Put(HexDigits{Lo(37), 2}, level1 >> 8)
      .Put(HexDigits{Lo(38), 2}, LowByte(level2))
      .Put(HexDigits{Lo(39), 2}, level2 >> 8)
      .With(CheckNibble{32, 39});
}

// The card carries the first level alone, without its bits 4 to 7.
SettingCard ComposeLimitsCard214(int32_t area, const MeterLimits& limits) {
  SettingCard card = TagFrame(214, area, 0x1).Byte(5, 0x10);
  const int32_t level = Limit(limits.AlertLevel1, VORN_BAD_FIRST_LIMIT);
  Limit(limits.AlertLevel2, VORN_BAD_SECOND_LIMIT);
  return card.Byte(12, level >> 8).Byte(13, level << 4).With(CheckNibble{8, 14});
}

SettingCard ComposeLimitsCard(int32_t type, int32_t area, const MeterLimits& limits) {
  switch (FamilyOf(type)) {
    case kNibbleTag:
      if (type == 214) return ComposeLimitsCard214(area, limits);
      return WithLimitsBlock<Be16>(TagFrame(type, area, 0xA).Byte(5, 0x07), 16, limits)
          .With(Check5A{8, 14});
    case kLetterTag:
      return WithLimitsTested(LetterTagFrame(type, kAnyArea, 0xC0).Put(Le16{8}, WideArea(area)),
                              limits)
          .Put(Le16{10}, limits.AlertLevel1)
          .Put(Le16{13}, limits.AlertLevel2)
          .Put(Le16{15}, limits.CurrentLoad)
          .With(Check5A{8, 16});
    case kKeyPressElectric:
      return WithLimitsBlock<Le16>(KeyPressFrame(type, area, 0xCA).Byte(2, 0x07), 16, limits)
          .InLongForm();
    case kKeyPressWater: {
      Require(type == 211, VORN_NO_LIMITS_CARD);
      const SettingCard card = KeyPressFrame(type, area, 0x88).InLongForm().Byte(2, 0x10);
      Limit(limits.CurrentLoad, VORN_BAD_FIRST_LIMIT);
      return WithAlarmDigits(card, 16, limits);
    }
    case kE101:
      return WithLimitsTested(E101Frame(area, Window::kA, 12), limits)
          .Put(Le16{8}, limits.AlertLevel2)
          .Put(Le16{10}, limits.CurrentLoad)
          .ThenByte(64, 0xAA);
    case kE102:
      return WithLimitsTested(E102Frame(area, 0xFF, Window::kA, 17), limits)
          .Byte(16, 0xAA)
          .Put(Le16{17}, limits.AlertLevel2)
          .Put(Le16{19}, limits.CurrentLoad);
    case kE103:
      return WithLimitsBlock<Le16>(E103Frame(type, area, 0xC2).Byte(19, 0x07).Then(32, 8), 32,
                                   limits);
    case kW203: {
      const SettingCard card = W203Frame(type, area, 0x81, 35).Byte(31, 0x10);
      return type == 209 ? WithAlarmWords(card, limits) : WithAlarmDigits(card, 32, limits);
    }
    default:
      throw Refusal(VORN_NO_LIMITS_CARD);
  }
}

// On the purchase and hoarding-limit cards.
constexpr Digits kQuantity{Hi(32), 6};
constexpr CheckNibble kQuantityCheck{32, 38};

}  // namespace

void TMeterManagerCard::Writecard_ModifyFhBj(int32_t port, int32_t type, int32_t area,
                                             const MeterLimits& limits, int64_t meter_no) {
  if (FamilyOf(type) == kQb) return WriteQbLimitsCard(type, area, limits, meter_no);
  Write(port, ComposeLimitsCard(type, area, limits));
}

void TMeterManagerCard::Writecard_PayWater(int32_t port, int32_t type, int32_t area, int32_t times,
                                           int32_t amount) {
  Require(type == 203 || type == 206, VORN_NO_PURCHASE_CARD);
  Write(port, W203Frame(type, area == 0 ? kAnyArea : area, type == 206 ? 0x8D : 0x88, 40)
                  .Byte(31, type == 206 ? -int64_t{times} : 0x20)
                  .Put(kQuantity, amount, VORN_BAD_STEP_QTY)
                  .With(kQuantityCheck));
}

void TMeterManagerCard::Writecard_ModifyMaxTj(int32_t port, int32_t type, int32_t area,
                                              int32_t max_hoard) {
  if (FamilyOf(type) == kQb) return WriteQbHoardCard(type, max_hoard);
  Require(type == 206, VORN_NO_TARIFF_CARD);
  Write(port, W203Frame(type, area, 0x81, 33)
                  .Byte(31, 0x08)
                  .Put(kQuantity, Limit(max_hoard, VORN_BAD_HOARD_QTY))
                  .With(kQuantityCheck));
}

}  // namespace vorn::cardlib
