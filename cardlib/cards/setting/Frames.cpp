#include "cardlib/cards/setting/Frames.h"

#include "cardlib/cards/CardHeader.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/reader/Settings.h"
#include "common/Date.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;
using enum Family;

// The mark of the water and third-family formats on SLE4442 cards, whose setting cards share it.
Mark<2> SlotFormatMark(int32_t meter_type) {
  const MeterType& type = FindMeterType(meter_type);
  const FormatMark* mark = type.FormatFor<TWData>().mark;
  if (mark == nullptr) mark = type.FormatFor<TOData>().mark;
  Require(mark != nullptr, VORN_ERROR);
  return mark->Of(type);
}

// The high nibble of byte 4, by which a tag's meter knows a setting card as its own. Each type of
// the nibble and step tags is named: a new one gets no setting card until it has its nibble here.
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
    case 214:
    case 215:
    case 216:
      return 0x8;
    case 217:
      return 0x7;
    default:
      throw Refusal(VORN_ERROR);
  }
}

}  // namespace

Family FamilyOf(int32_t meter_type) { return FindMeterType(meter_type).family; }

bool IsFineStepTag(int32_t meter_type) {
  return FindMeterType(meter_type).FormatFor<TEData>().read == ReadE128;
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
      .Byte(kE102Mark.at, kE102Mark.bytes[0])
      .Byte(5, code)
      .Put(sle4442::kHeader.area_code, WideArea(area))
      .Put(SignatureMark(10, window, LoadKeysForPassword()));
}

SettingCard E103Frame(int32_t meter_type, int32_t area, uint8_t code) {
  return SettingCard(kSle4442, 8, 16)
      .Put(sle4442::kHeader.area_code, WideArea(area))
      .Put(kE103Mark.Of(FindMeterType(meter_type)))
      .Byte(18, code);
}

SettingCard W203Frame(int32_t meter_type, OptionalArea area, uint8_t code, int32_t length) {
  return SettingCard(kSle4442, 8, length)
      .Put(sle4442::kHeader.area_code, WideArea(area))
      .Byte(29, SlotFormatMark(meter_type).bytes[0])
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

// The water and third-family meters take their setting cards under 'A', whatever letter their user
// cards carry.
SettingCard KeyPressFrame(int32_t meter_type, OptionalArea area, uint8_t code) {
  const bool electric = FamilyOf(meter_type) == kKeyPressElectric;
  return SettingCard(KeyPressCardKind(), 0, 64)
      .Put(infrared::kLetter, electric ? FindMeterType(meter_type).variant.letter : 'A')
      .Byte(1, code)
      .Put(infrared::kHeader.area_code, WideArea(area));
}

SettingCard LetterTagFrame(int32_t meter_type, OptionalArea area, uint8_t code) {
  return SettingCard(kT5557, 0, t5557::kCardSize)
      .Put(t5557::kLetterAreaCode, WideArea(area))
      .Put(t5557::kLetter, FindMeterType(meter_type).variant.letter)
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
    card.Byte(0, FindMeterType(meter_type).variant.letter).Byte(1, code);
  } else {
    card.Byte(2, FindMeterType(meter_type).variant.letter).Byte(3, code);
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
