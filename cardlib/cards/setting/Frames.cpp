#include "cardlib/cards/setting/Frames.h"

#include "cardlib/cards/CardHeader.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/formats/Electric.h"
#include "cardlib/reader/Settings.h"
#include "common/Date.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;
using enum Family;

struct FamilyRow {
  int32_t first;
  int32_t last;
  Family family;
};

constexpr FamilyRow kFamilies[] = {
    {101, 101, kE101},         {102, 102, kE102},          {103, 105, kE103},
    {111, 111, kE101},         {113, 114, kE103},          {120, 121, kKeyPressElectric},
    {122, 122, kLetterTag},    {123, 124, kNibbleTag},     {125, 126, kStepTag},
    {127, 127, kLetterTag},    {128, 129, kStepTag},       {130, 131, kS50Electric},
    {132, 133, kQb},           {134, 135, kInfraStep},     {170, 171, kYh},
    {203, 209, kW203},         {211, 211, kKeyPressWater}, {214, 214, kNibbleTag},
    {215, 217, kStepTag},      {219, 219, kS50Water},      {221, 221, kWirelessWater},
    {222, 222, kTimeCtrl},     {230, 230, kJd4442},        {234, 234, kInfraStep},
    {235, 235, kWirelessStep}, {236, 236, kTimeCtrl},      {237, 238, kS50Water},
    {301, 303, kO301},         {311, 313, kO311},          {320, 320, kKeyPressWater},
};

uint8_t TagMeterNibble(int32_t meter_type, int32_t variant) {
  switch (meter_type) {
    case 123:
    case 125:
    case 128:
      return 0xC;
    case 124:
      return 0xA;
    case 126:
      return 0xE;
    case 129:
      return variant > 1 ? 0xD : 0xE;
    case 217:
      return 0x7;
    default:
      return 0x8;
  }
}

}  // namespace

Family FamilyOf(int32_t meter_type) {
  for (const FamilyRow& row : kFamilies) {
    if (InRange(meter_type, row.first, row.last)) return row.family;
  }
  return kUnknown;
}

int32_t NarrowArea(OptionalArea area) {
  return area ? Within(*area, 1, U8::kMax, VORN_BAD_SETTING_AREA_CODE) : 0;
}

int32_t WideArea(OptionalArea area) {
  return area ? Within(*area, 1, Le16::kMax, VORN_BAD_SETTING_AREA_CODE) : 0;
}

SettingCard E101Frame(int32_t area, Window window, int32_t length) {
  constexpr auto kReady = static_cast<int32_t>(e101::kReadyMark.at);
  SettingCard card(kAt24c02, 0, length);
  if (length <= kReady) card.Then(kReady, 1);
  return card.Put(at24c02::kHeader.area_code, NarrowArea(area))
      .Put(SignatureMark(e101::kSignature, window, CardKeys::Load()))
      .Put(e101::kReadyMark);
}

SettingCard E102Frame(int32_t area, uint8_t code, Window window, int32_t length) {
  return SettingCard(kSle4442, 4, length)
      .Byte(4, 'F')
      .Byte(5, code)
      .Put(sle4442::kHeader.area_code, WideArea(area))
      .Put(SignatureMark(10, window, LoadKeysForPassword()));
}

SettingCard E103Frame(int32_t meter_type, int32_t area, uint8_t code) {
  return SettingCard(kSle4442, 8, 16)
      .Put(sle4442::kHeader.area_code, WideArea(area))
      .Byte(16, 'F')
      .Byte(17, E103Letter(meter_type))
      .Byte(18, code);
}

SettingCard W203Frame(int32_t meter_type, OptionalArea area, uint8_t code, int32_t length) {
  return SettingCard(kSle4442, 8, length)
      .Put(sle4442::kHeader.area_code, WideArea(area))
      .Byte(29, InRange(meter_type, 204, 205) ? 0xF5 : 0xFA)
      .Byte(30, code);
}

SettingCard O301Frame() { return {kAt24c02, o301::kBlockStart, o301::kBlockSize}; }

SettingCard O301Frame(OptionalArea area, uint8_t command, uint8_t pointer, int32_t start,
                      int32_t length) {
  return SettingCard(kAt24c02, start, length)
      .Put(o301::kAreaCode, NarrowArea(area))
      .Put(o301::kCommand, command)
      .Copy(o301::kSignature, CardKeys::Load().command_block_signature)
      .Put(o301::kPointer, pointer)
      .Put(o301::kBlockEnd);
}

SettingCard KeyPressFrame(int32_t meter_type, OptionalArea area, uint8_t code) {
  return SettingCard(KeyPressCardKind(), 0, 64)
      .Put(infrared::kLetter, meter_type == 121 ? 'C' : 'A')
      .Byte(1, code)
      .Put(infrared::kHeader.area_code, WideArea(area));
}

SettingCard LetterTagFrame(int32_t meter_type, OptionalArea area, uint8_t code) {
  return SettingCard(kT5557, 0, t5557::kCardSize)
      .Put(t5557::kLetterAreaCode, WideArea(area))
      .Put(t5557::kLetter, meter_type == 122 ? 'F' : 'A')
      .Byte(5, code);
}

SettingCard TagFrame(int32_t meter_type, OptionalArea area, uint8_t function, int32_t variant) {
  SettingCard card(kT5557, 0, t5557::kCardSize);
  card.Put(t5557::kAreaCode, NarrowArea(area))
      .With(CheckNibble{0, 2})
      .Byte(4, TagMeterNibble(meter_type, variant) << 4 | function);
  return FamilyOf(meter_type) == kStepTag ? card.With(Check5A{4, 22})
                                          : card.With(CheckNibble{4, 6});
}

SettingCard S50Frame(int32_t meter_type, OptionalArea area, uint8_t code, int32_t length) {
  SettingCard card(kS50, 0, length);
  if (FamilyOf(meter_type) == kS50Electric) {
    card.Byte(0, meter_type == 130 ? 'A' : 'C').Byte(1, code);
  } else {
    card.Byte(2, meter_type == 237 ? 0xF8 : 0xFA).Byte(3, code);
  }
  if (area) {
    card.Put(s50::kHeader.area_code, *area, VORN_BAD_SETTING_AREA_CODE).Put(Mark{12, {0x01, 0xFE}});
  }
  return card.With(s50::kHeaderCheck).With(CheckCrc16{16, 29});
}

SettingCard DatedS50Frame(int32_t meter_type, int32_t area, uint8_t code, int days_ahead,
                          int32_t length) {
  const CivilTime day = DecodeDate(Now() + days_ahead);
  return S50Frame(meter_type, area, code, length)
      .Bcd(19, {YearDigits(day.year, VORN_BAD_DATE_TIME), day.month, day.day});
}

}  // namespace vorn::cardlib
