#include "cardlib/cards/CardHeader.h"

#include "cardlib/cards/MeterTypes.h"

namespace vorn::cardlib {
namespace {

bool HasInfraredLetter(ByteView image) {
  const int32_t letter = infrared::kLetter.Get(image);
  return letter == 'A' || letter == 'C';
}

bool HasDecimalHeader(ByteView image) {
  return t5557::kDecimalMark.IsOn(image) && t5557::kDecimalHeaderCheck.Holds(image);
}

void ComposeAt24c02(ByteSpan image, const CardHeader& header) {
  at24c02::kHeader.Put(image, header);
  at24c02::kUserCardMark.Put(image);
}

void ComposeThirdFamily(ByteSpan image, const CardHeader& header) {
  at24c02::kThirdHeader.Put(image, header);
  U8{at24c02::kThirdHeaderCheck.last}.Put(image, 0);
  at24c02::kThirdHeaderCheck.Seal(image);
}

void ComposeInfrared(ByteSpan image, int32_t meter_type, const CardHeader& header) {
  infrared::kHeader.Put(image, header);
  if (!HasInfraredLetter(image)) {
    infrared::kLetter.Put(image, FindMeterType(meter_type).variant.letter);
  }
  infrared::kMark.Put(image);
}

void ComposeLetterT5557(ByteSpan image, int32_t meter_type, const CardHeader& header) {
  PutOrRefuse(t5557::kLetterAreaCode, image, header.AreaCode, VORN_BAD_AREA_CODE);
  Require(t5557::kUserNo.Fits(header.UserNo), VORN_HEADER_BAD_USER_NO);
  // The format's writer, which runs next, refuses what is beyond 16 bits with a code of its own.
  t5557::kLetterUserNo.PutLow(image, header.UserNo);
  t5557::kLetter.Put(image, FindMeterType(meter_type).variant.letter);
  t5557::kLetterMark.Put(image);
  t5557::kLetterIssuedMark.Put(image);
  t5557::kLetterTotalsCheck.Seal(image);
}

}  // namespace

void infrared::RequireLetterLayout(ByteView image) {
  Require(HasInfraredLetter(image), VORN_INFRARED_LETTER_MISSING);
  Require(kMark.IsOn(image), VORN_FORMAT_MARK_MISSING);
}

bool t5557::HasSealedHeader(ByteView image) {
  return kHeaderCheck.Holds(image) || HasDecimalHeader(image);
}

CardHeader t5557::DecodeHeader(ByteView image, HeaderLayout layout) {
  // In the letter's place the decimal header has the high byte of its user number.
  const bool has_letter = kLetter.Get(image) == 'A' || kLetter.Get(image) == 'F';
  if (has_letter && !(layout == HeaderLayout::kDecimalT5557 && HasDecimalHeader(image))) {
    Require(kLetterMark.IsOn(image), VORN_FORMAT_MARK_MISSING);
    return {kLetterAreaCode.Get(image), 1, kLetterUserNo.Get(image)};
  }
  if (kDecimalMark.IsOn(image)) {
    return {kDecimalAreaCode.GetStrict(image), kDecimalCardType.GetStrict(image),
            kDecimalUserNo.Get(image)};
  }
  return {
      kAreaCode.Get(image), 1,
      layout == HeaderLayout::kDigitsT5557 ? kUserNoDigits.GetStrict(image) : kUserNo.Get(image)};
}

CardHeader s50::DecodeHeader(ByteView sector0) {
  // Where cards from elsewhere have it.
  constexpr HeaderFields<Be16, Be40> kOtherHeader{{12}, {14}, {15}};
  return (kHeaderCheck.Holds(sector0) ? kHeader : kOtherHeader).Get(sector0);
}

void ComposeHeader(ByteSpan image, int32_t meter_type, const CardHeader& header) {
  Require(meter_type > 0, VORN_HEADER_METER_TYPE_NOT_SET);
  Require(header.AreaCode > 0, VORN_BAD_AREA_CODE);
  RequireInRange(header.CardType, 1, U8::kMax, VORN_HEADER_BAD_CARD_TYPE);
  Require(header.UserNo > 0, VORN_HEADER_USER_NOT_SET);

  switch (FindMeterType(meter_type).header) {
    case HeaderLayout::kThirdFamily:
      ComposeThirdFamily(image, header);
      [[fallthrough]];
    case HeaderLayout::kAt24c02:
      return ComposeAt24c02(image, header);
    case HeaderLayout::kSle4442:
      sle4442::kUserCardMarker.Put(image);
      return sle4442::kHeader.Put(image, header);
    case HeaderLayout::kInfrared:
      return ComposeInfrared(image, meter_type, header);
    case HeaderLayout::kLetterT5557:
      return ComposeLetterT5557(image, meter_type, header);
    case HeaderLayout::kByFormat:
    case HeaderLayout::kDecimalT5557:
    case HeaderLayout::kDigitsT5557:
      return;
    case HeaderLayout::kNone:
      throw Refusal(VORN_HEADER_NO_LAYOUT);
  }
}

}  // namespace vorn::cardlib
