#include "cardlib/cards/TOperatorCard.h"

#include <optional>

#include "cardlib/cards/CardHeader.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/reader/Passwords.h"
#include "cardlib/reader/Settings.h"
#include "common/Text.h"
#include "outside/HY_InterFace.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;

// The operator's number in ASCII digits, and then the enciphered password. On an AT24C02 they begin
// the card and a zero follows them; on an SLE4442 they follow the operator marker.
constexpr int32_t kNumberSize = 3;
constexpr int32_t kEntrySize = kNumberSize + sizeof(CipherBlock);
constexpr int32_t kMarkerStart = sle4442::kOperatorMarker.at;
constexpr int32_t kMarkerSize = sle4442::kOperatorMarker.bytes.size();

size_t EntryStart(CardKind kind) { return kind == kSle4442 ? kMarkerStart + kMarkerSize : 0; }

CardImage ReadEntry(ReaderSession& session, CardKind kind) {
  if (kind == kAt24c02) return session.Read(0, kEntrySize, kind);
  return session.ReadInPlace(kMarkerStart, kMarkerSize + kEntrySize, kind);
}

// Nothing unless it is an operator card.
std::optional<int32_t> OperatorOf(ByteView card, CardKind kind) {
  if (kind == kSle4442 && !sle4442::kOperatorMarker.IsOn(card)) return std::nullopt;
  const std::string_view number = AsText(Slice(card, EntryStart(kind), kNumberSize));
  return IsDigits(number) ? ParseInt32(number) : std::nullopt;
}

CardImage Erased() {
  CardImage image;
  image.fill(0xFF);
  return image;
}

void ClearAt24c02(TCard& card, int32_t port) {
  ReaderSession session(card, port, kSlowBaud);
  ReadEntry(session, kAt24c02);  // Only to see that a card is there.
  session.Write(Erased(), 0, 128, kAt24c02);
}

// An erased header brings the factory code back.
void ClearSle4442(TCard& card, int32_t port) {
  const CardKeys keys = CardKeys::Load();
  ReaderSession session(card, port, kSlowBaud);
  const CardImage before = ReadEntry(session, kSle4442);
  Require(!OperatorOf(before, kSle4442), VORN_IS_AN_OPERATOR_CARD);
  const CardImage after = Erased();
  session.WriteProtected(after, 0, 255, kSle4442, PasswordChange::OfSle4442(before, after, keys),
                         HeldBytes::Of(before, kMarkerStart, kMarkerSize + kEntrySize));
}

void ClearMeter(TCard& card, int32_t port) {
  ReaderSession(card, port, kFastBaud).Write(CardImage{}, 0, 48, KeyPressCardKind());
}

}  // namespace

bool TOperatorCard::Serves(CardKind kind) { return kind == kAt24c02 || kind == kSle4442; }

Operator TOperatorCard::ReadOPCard(int32_t port, CardKind kind) {
  Require(Serves(kind), VORN_BAD_OPERATOR_MEDIUM);
  const CardKeys keys = CardKeys::Load();
  ReaderSession session(card_, port, kSlowBaud);
  const CardImage image = ReadEntry(session, kind);
  const std::optional<int32_t> op_no = OperatorOf(image, kind);
  if (!op_no) throw Refusal(VORN_NOT_AN_OPERATOR_CARD);
  const ByteView password = Slice(image, EntryStart(kind) + kNumberSize, sizeof(CipherBlock));
  return {*op_no, DecodeCardText(password, keys)};
}

void TOperatorCard::WriteOPCard(int32_t port, CardKind kind, int32_t op_no,
                                std::string_view password) {
  RequireInRange(op_no, 1, 999, VORN_BAD_OPERATOR_NO);
  Require(!password.empty(), VORN_OPERATOR_PASSWORD_EMPTY);
  Require(Serves(kind), VORN_BAD_OPERATOR_MEDIUM);
  const CardKeys keys = CardKeys::Load();
  CardImage after{};
  CopyBytes(AsBytes(PadZeroLeft(kNumberSize, op_no)), after, EntryStart(kind));
  CopyBytes(EncodeCardText(password, keys), after, EntryStart(kind) + kNumberSize);

  ReaderSession session(card_, port, kSlowBaud);
  const CardImage before = ReadEntry(session, kind);
  Require(OperatorOf(before, kind).value_or(op_no) == op_no, VORN_OTHER_OPERATOR);
  if (kind == kAt24c02) return session.Write(after, 0, kEntrySize + 1, kind);

  constexpr int32_t kLength = kMarkerSize + kEntrySize;
  sle4442::kOperatorMarker.Put(after);
  CardImage bytes{};
  CopyBytes(Slice(after, kMarkerStart, kLength), bytes);
  // A card whose maker has protected the marker's place cannot become an operator card.
  session.WriteProtected(bytes, kMarkerStart, kLength, kind,
                         PasswordChange::OfSle4442(before, after, keys),
                         HeldBytes::Of(before, kMarkerStart, kLength));
}

void TOperatorCard::ClearCard(int32_t port, int32_t kind_or_type) {
  switch (kind_or_type) {
    case VORN_AT24C02:
      return ClearAt24c02(card_, port);
    case VORN_SLE4442:
      return ClearSle4442(card_, port);
    case VORN_INFRARED_SHORT:
    case VORN_INFRARED_LONG:
      return ClearMeter(card_, port);
    case 250:
    case 251:
      return RequireZero(HY_InitCard(port, HyReaderCode()));
    default:
      throw Refusal(VORN_CANNOT_ERASE_MEDIUM);
  }
}

}  // namespace vorn::cardlib
