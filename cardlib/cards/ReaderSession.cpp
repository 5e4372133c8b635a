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

HeldBytes HeldBytes::Of(ImageView in_place, size_t start, size_t length) {
  HeldBytes held;
  for (size_t address = start; address < start + length && address < VORN_CARD_SIZE; ++address) {
    held.bytes[address] = in_place[address];
    held.read.set(address);
  }
  return held;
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
                                   const PasswordChange& change, const HeldBytes& held,
                                   size_t always_compared) {
  const CardResult changed = card_.ChangePassword(change.from, change.to, kind);
  // Only a reader's refusal of the old code tells that an SLE4442 refused it. Any other failure of
  // the change is one of the exchange, which the host may repeat.
  Require(changed == VORN_CARD_DONE, kind == CardKind::kSle4442 && changed != VORN_CARD_REFUSED
                                         ? VORN_TRANSFER_FAILED
                                         : VORN_PASSWORD_NOT_CHANGED);
  try {
    if (kind == CardKind::kSle4442) {
      return WriteUnderCode(bytes, start, length, change.to, held, always_compared);
    }
    const CardResult result = card_.WriteBytesWithPassword(bytes, start, length, change.to, kind);
    Require(result == VORN_CARD_DONE, WriteFailure(result));
    Verify(bytes, start, length, kind, always_compared);
  } catch (const Refusal& refusal) {
    RestorePassword(kind, change, refusal.code() == VORN_PASSWORD_NOT_CHANGED);
    throw;
  }
}

void ReaderSession::WriteUnderCode(ImageView bytes, int32_t start, int32_t length,
                                   const Password& code, HeldBytes held, size_t always_compared) {
  std::optional<CodeShown> shown;
  if (!card_.ReportsRefusedCode() && !card_.memory_mode()) {
    shown = ShowingByte(bytes, start, length, held);
  }
  const CardResult result = card_.WriteBytesWithPassword(
      bytes, start, length, code, CardKind::kSle4442, shown ? &*shown : nullptr);
  Require(result == VORN_CARD_DONE, WriteFailure(result));
  const CardImage now = Read(start, length, CardKind::kSle4442);
  if (shown && shown->changed) {
    // A card that refused the code took none of the bytes that the write changes.
    bool took = false;
    for (size_t i = 0; i < static_cast<size_t>(length); ++i) {
      const size_t address = start + i;
      if (address >= VORN_CARD_SIZE || !held.read[address] || sle4442::IsChipMakers(address)) {
        continue;
      }
      took = took || (bytes[i] != held.bytes[address] && now[i] != held.bytes[address]);
    }
    Require(took, VORN_PASSWORD_NOT_CHANGED);
  }
  Compare(bytes, now, start, length, CardKind::kSle4442, always_compared);
}

std::optional<CodeShown> ReaderSession::ShowingByte(ImageView bytes, int32_t start, int32_t length,
                                                    HeldBytes& held) {
  const auto first = [&](auto fits) -> std::optional<CodeShown> {
    for (size_t i = 0; i < static_cast<size_t>(length); ++i) {
      const size_t address = start + i;
      if (address < VORN_CARD_SIZE && held.read[address] && !sle4442::IsChipMakers(address) &&
          fits(address, bytes[i])) {
        const uint8_t was = held.bytes[address];
        return CodeShown{.address = address, .held = was, .changed = bytes[i] != was};
      }
    }
    return std::nullopt;
  };
  const auto changes = [&](size_t address, uint8_t byte) { return byte != held.bytes[address]; };
  // Left complemented by a cut, this one is given its value again by the call made again.
  const auto set = [&](size_t address, uint8_t /*byte*/) {
    return !sle4442::CarriesCode(address) && held.sets(address);
  };
  if (const auto shown = first(changes)) return shown;
  if (const auto shown = first(set)) return shown;
  // Where the call did not read the card before, it is read now.
  std::bitset<VORN_CARD_SIZE> range;
  for (int32_t i = 0; i < length && start + i < VORN_CARD_SIZE; ++i) range.set(start + i);
  if ((range & ~held.read).any()) {
    const CardImage read = ReadInPlace(start, length, CardKind::kSle4442);
    for (size_t address = 0; address < VORN_CARD_SIZE; ++address) {
      if (range[address]) held.bytes[address] = read[address];
    }
    held.read |= range;
    if (const auto shown = first(changes)) return shown;
    if (const auto shown = first(set)) return shown;
  }
  // No byte of its own: one that a cut could leave complemented, and at last one that the code
  // follows from, which would then differ from the header's.
  if (const auto shown =
          first([](size_t address, uint8_t /*byte*/) { return !sle4442::CarriesCode(address); })) {
    return shown;
  }
  return first([](size_t /*address*/, uint8_t /*byte*/) { return true; });
}

void ReaderSession::Verify(ImageView bytes, int32_t start, int32_t length, CardKind kind,
                           size_t always_compared) {
  Compare(bytes, Read(start, length, kind), start, length, kind, always_compared);
}

void ReaderSession::Compare(ImageView bytes, ImageView held, int32_t start, int32_t length,
                            CardKind kind, size_t always_compared) {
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

void ReaderSession::RestorePassword(CardKind kind, const PasswordChange& change, bool refused) {
  if (SamePassword(change.from, change.to, kind)) return;

  // Changing back means presenting the new code again, and three wrong codes lock an SLE4442. That
  // would be a guess if the card has just refused it, or if the reader would not have said so.
  if (kind == CardKind::kSle4442 && (refused || !card_.ReportsRefusedCode())) return;

  CardImage header{};
  const auto size = static_cast<int32_t>(change.old_header.size());
  if (card_.ReadBytes(header, HeaderAddress(kind), size, kind) == VORN_CARD_DONE &&
      SameBytes(Slice(header, 0, size), change.old_header)) {
    card_.ChangePassword(change.to, change.from, kind);
  }
}

}  // namespace vorn::cardlib
