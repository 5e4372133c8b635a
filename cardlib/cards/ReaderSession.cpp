#include "cardlib/cards/ReaderSession.h"

#include "cardlib/cards/CardHeader.h"
#include "cardlib/reader/Passwords.h"
#include "common/Bytes.h"
#include "common/Fields.h"
#include "common/KeyFile.h"
#include "common/Refusal.h"

namespace vorn::cardlib {
namespace {

int32_t HeaderAddress(CardKind kind) { return kind == CardKind::kSle4442 ? 8 : 0; }

CardImage InPlace(ByteView bytes, int32_t start, int32_t length) {
  CardImage image{};
  CopyBytes(Slice(bytes, 0, length), image, start);
  return image;
}

}  // namespace

PasswordChange::Header PasswordChange::HeaderOf(ImageView card, CardKind kind) {
  Header header{};
  CopyBytes(Slice(card, HeaderAddress(kind), header.size()), header);
  return header;
}

PasswordChange PasswordChange::OfSle4442(ImageView before, ImageView after, const CardKeys& keys) {
  const Header old_header = HeaderOf(before, CardKind::kSle4442);
  return {.old_header = old_header,
          .from = DeriveCardPassword(old_header, keys),
          .to = DeriveCardPassword(HeaderOf(after, CardKind::kSle4442), keys)};
}

std::optional<Password> PasswordOfBlankLookingTag(const PasswordChange::Header& header,
                                                  const CardKeys& keys) {
  constexpr Mark kLimitsCard122{0, {0, 0, 0, 0, 'F', 0xC0}};
  constexpr Mark kLimitsCard127{0, {0, 0, 0, 0, 'A', 0xC0}};
  constexpr Mark kFunctionCard218{0, {0, 0, 0, 0, 0, 0, 0, 0x05}};
  constexpr Mark kCardForAnyArea{0, {0, 0, 0, 0x05}};
  const bool number_or_valve_card = kCardForAnyArea.IsOn(header) && Nibble{Hi(4)}.Get(header) == 8;
  if (number_or_valve_card || kLimitsCard122.IsOn(header) || kLimitsCard127.IsOn(header)) {
    return DeriveCardPasswordShort(Slice(header, 0, 4), keys);
  }
  if (kFunctionCard218.IsOn(header)) return DeriveT5557Password(header, keys);
  return std::nullopt;
}

CardKeys LoadKeysForPassword() {
  try {
    return CardKeys::Load();
  } catch (const MalformedKey&) {
    throw Refusal(VORN_PASSWORD_NOT_DERIVED);
  }
}

ReaderSession::ReaderSession(TCard& card, int32_t port, int32_t baud) : card_(card), port_(port) {
  card_.Open(port, baud);
}

CardImage ReaderSession::Read(int32_t start, int32_t length, CardKind kind) {
  CardImage bytes{};
  Require(card_.ReadBytes(bytes, start, length, kind) == VORN_CARD_DONE, VORN_TRANSFER_FAILED);
  return bytes;
}

CardImage ReaderSession::ReadInPlace(int32_t start, int32_t length, CardKind kind) {
  return InPlace(Read(start, length, kind), start, length);
}

CardImage ReaderSession::ReadForWrite(int32_t start, int32_t length, CardKind kind) {
  const CardImage bytes = Read(start, length, kind);
  if (kind == CardKind::kT5557 || kind == CardKind::kS50) {
    Require(Read(start, length, kind) == bytes, VORN_TRANSFER_FAILED);
  }
  return bytes;
}

void ReaderSession::Write(ImageView bytes, int32_t start, int32_t length, CardKind kind) {
  Require(card_.WriteBytes(bytes, start, length, kind) == VORN_CARD_DONE, VORN_TRANSFER_FAILED);
  if (kind == CardKind::kAt24c02) Verify(bytes, start, length, kind);
}

void ReaderSession::WriteProtected(ImageView bytes, int32_t start, int32_t length, CardKind kind,
                                   const PasswordChange& change, size_t always_compared) {
  Require(card_.ChangePassword(change.from, change.to, kind) == VORN_CARD_DONE,
          VORN_PASSWORD_NOT_CHANGED);
  const CardResult result = card_.WriteBytesWithPassword(bytes, start, length, change.to, kind);
  try {
    Require(result == VORN_CARD_DONE, WriteFailure(result));
    Verify(bytes, start, length, kind, always_compared);
  } catch (const Refusal&) {
    RestorePassword(kind, change, result);
    throw;
  }
}

void ReaderSession::Verify(ImageView bytes, int32_t start, int32_t length, CardKind kind,
                           size_t always_compared) {
  const CardImage held = Read(start, length, kind);
  const bool sle4442 = kind == CardKind::kSle4442;
  for (size_t i = 0; i < static_cast<size_t>(length); ++i) {
    if (sle4442 && i >= always_compared && sle4442::IsChipMakers(start + i)) continue;
    Require(held[i] == bytes[i], VORN_DATA_DIFFERS);
  }
  // Where the chip maker kept bytes of its own, the card must still read as what was written.
  Require(
      !sle4442 || sle4442::ReadAlike(InPlace(bytes, start, length), InPlace(held, start, length)),
      VORN_DATA_DIFFERS);
}

int32_t ReaderSession::WriteFailure(CardResult write_result) const {
  return card_.SaysCodeRefused(write_result) ? VORN_PASSWORD_NOT_CHANGED : VORN_TRANSFER_FAILED;
}

void ReaderSession::RestorePassword(CardKind kind, const PasswordChange& change,
                                    CardResult write_result) {
  if (SamePassword(change.from, change.to, kind)) return;

  // Changing back means presenting the new code again, and three wrong codes lock an SLE4442. That
  // would be a guess if the card has just refused it, or if the reader would not have said so.
  if (kind == CardKind::kSle4442 &&
      (card_.SaysCodeRefused(write_result) || !card_.ReportsRefusedCode())) {
    return;
  }

  CardImage header{};
  const auto size = static_cast<int32_t>(change.old_header.size());
  if (card_.ReadBytes(header, HeaderAddress(kind), size, kind) == VORN_CARD_DONE &&
      SameBytes(Slice(header, 0, size), change.old_header)) {
    card_.ChangePassword(change.to, change.from, kind);
  }
}

}  // namespace vorn::cardlib
