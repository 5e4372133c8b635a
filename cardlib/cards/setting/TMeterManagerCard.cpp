// How a composed setting card reaches each medium.
#include "cardlib/cards/setting/TMeterManagerCard.h"

#include "cardlib/cards/CardHeader.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/SectorCard.h"
#include "cardlib/reader/Passwords.h"
#include "common/Text.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;
using Range = SettingCard::Range;

// The image from a card address on, as the reader takes it.
CardImage From(ImageView image, size_t start) {
  CardImage bytes{};
  CopyBytes(image.subspan(start), bytes);
  return bytes;
}

void WriteAt24c02(TCard& reader, int32_t port, ImageView image, Range range) {
  ReaderSession session(reader, port, kSlowBaud);
  session.Read(0, 10, kAt24c02);  // Whether there is such a card.
  session.Write(From(image, range.start), range.start, range.length, kAt24c02);
}

void WriteSle4442(TCard& reader, int32_t port, ImageView image, Range range) {
  // A meter tells the card by its first bytes, even where the chip maker has protected them.
  constexpr size_t kAlwaysCompared = 8;
  const CardKeys keys = LoadKeysForPassword();
  ReaderSession session(reader, port, kSlowBaud);
  const CardImage held = session.ReadInPlace(6, 10, kSle4442);
  Require(!sle4442::kOperatorMarker.IsOn(held) || !IsDigits(AsText(Slice(held, 8, 3))),
          VORN_IS_AN_OPERATOR_CARD);

  const bool writes_header = range.start <= 8;
  session.WriteProtected(
      From(image, range.start), range.start, range.length, kSle4442,
      PasswordChange::OfSle4442(held, writes_header ? image : ImageView(held), keys),
      HeldBytes::Of(held, 6, 10), kAlwaysCompared);
}

Password TagPassword(ByteView header, const CardKeys& keys) {
  return DeriveCardPasswordShort(header.first(4), keys);
}

// A tag that begins with `zeros` zeros is taken to have no password yet.
void WriteTag(ReaderSession session, ImageView image, size_t zeros, decltype(TagPassword) derive,
              const CardKeys& keys) {
  const CardImage held = session.ReadForWrite(0, t5557::kCardSize, kT5557);
  const auto header = PasswordChange::HeaderOf(held, kT5557);
  const Password usual =
      AllBytesAre(Slice(header, 0, zeros), 0) ? Password{} : derive(header, keys);
  session.WriteProtected(image, 0, t5557::kCardSize, kT5557,
                         {.old_header = header,
                          .from = PasswordOfBlankLookingTag(header, keys).value_or(usual),
                          .to = derive(PasswordChange::HeaderOf(image, kT5557), keys)},
                         {});
}

void WriteS50(TCard& reader, int32_t port, ImageView image, int32_t length, bool scrambled) {
  constexpr int32_t kSector1 = 32;
  constexpr int32_t kSector2 = 80;
  const CardKeys keys = CardKeys::Load();
  ReaderSession session(reader, port, kSlowBaud);
  SectorCard card(session, keys);
  CardImage sector1 = From(image, kSector1);
  if (scrambled) card.Scramble(sector1);
  card.WriteHeader(image);
  if (length > kSector1) card.Write(1, sector1);
  if (length > kSector2) card.Write(2, From(image, kSector2));
}

}  // namespace

void TMeterManagerCard::Write(int32_t port, const SettingCard& card) {
  for (const Range range : card.ranges()) WriteManagerImage(port, card, range);
}

void TMeterManagerCard::WriteWithoutDetail(int32_t port, const SettingCard& card) {
  try {
    Write(port, card);
  } catch (const std::exception&) {
    throw Refusal(VORN_TRANSFER_FAILED);
  }
}

void TMeterManagerCard::WriteTag218(int32_t port, const SettingCard& card) {
  const CardKeys keys = CardKeys::Load();
  WriteTag({Card, port, kSlowBaud}, card.SealedImage(), 3, DeriveT5557Password, keys);
}

void TMeterManagerCard::WriteManagerImage(int32_t port, const SettingCard& card, Range range) {
  const CardImage image = card.SealedImage();
  switch (card.kind()) {
    case kAt24c02:
      return WriteAt24c02(Card, port, image, range);
    case kSle4442:
      return WriteSle4442(Card, port, image, range);
    case kInfraredShort:
    case kInfraredLong:
      return ReaderSession(Card, port, kFastBaud).Write(image, 0, range.length, card.kind());
    case kT5557: {
      const CardKeys keys = LoadKeysForPassword();
      return WriteTag({Card, port, kSlowBaud}, image, 4, TagPassword, keys);
    }
    case kS50:
      return WriteS50(Card, port, image, range.length, card.scrambled());
    default:
      throw Refusal(VORN_BAD_SETTING_MEDIUM);
  }
}

}  // namespace vorn::cardlib
