#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

#include "cardlib/reader/CardKeys.h"
#include "cardlib/reader/CardTypes.h"
#include "cardlib/reader/TCard.h"

namespace vorn::cardlib {

// The password of an SLE4442 or T5557 card follows from its header, so a write that changes the
// header must change the password first.
struct PasswordChange {
  using Header = std::array<uint8_t, 8>;

  // The header bytes of a card that was read from address 0.
  static Header HeaderOf(ImageView card, CardKind kind);

  // For an SLE4442 that holds `before` and is to hold `after`.
  static PasswordChange OfSle4442(ImageView before, ImageView after, const CardKeys& keys);

  Header old_header;
  Password from;
  Password to;
};

// A tag that begins with zeros counts as blank and without a password, but some setting cards begin
// so and have one. Nothing for any other tag.
std::optional<Password> PasswordOfBlankLookingTag(const PasswordChange::Header& header,
                                                  const CardKeys& keys);

// For the operations that answer a malformed key with VORN_PASSWORD_NOT_DERIVED.
CardKeys LoadKeysForPassword();

// What a write under a code knows of an SLE4442: the bytes that the call read, at their card
// addresses, and which bytes the call gives a value of its own, whatever the card held there.
struct HeldBytes {
  CardImage bytes{};
  std::bitset<VORN_CARD_SIZE> read;
  std::function<bool(size_t address)> sets = [](size_t) { return true; };

  static HeldBytes Of(ImageView in_place, size_t start, size_t length);
};

// The reader, open for as long as this lives. A step that fails refuses with its result code.
class ReaderSession {
 public:
  ReaderSession(TCard& card, int32_t port, int32_t baud);
  ~ReaderSession() { card_.Close(port_); }
  ReaderSession(const ReaderSession&) = delete;
  ReaderSession& operator=(const ReaderSession&) = delete;

  // The bytes from card address `start`, at the start of an otherwise zero image.
  CardImage Read(int32_t start, int32_t length, CardKind kind);

  // The same bytes at their own addresses, so that a card's layout applies to them.
  CardImage ReadInPlace(int32_t start, int32_t length, CardKind kind);

  // As Read, for bytes that a write keeps as the card holds them, or takes its password steps from.
  // The reply to a read of a T5557 or an S50 carries no check that is verified, so these are read
  // twice, and a difference between the two reads fails as a read does.
  CardImage ReadForWrite(int32_t start, int32_t length, CardKind kind);

  // Writes the start of `bytes` to card address `start`. An AT24C02 is read back; a meter cannot
  // be.
  void Write(ImageView bytes, int32_t start, int32_t length, CardKind kind);

  // Changes the password, writes, and reads back. When the write fails and the card still has its
  // old header, it gets its old password back. `held` is what the call read of an SLE4442.
  void WriteProtected(ImageView bytes, int32_t start, int32_t length, CardKind kind,
                      const PasswordChange& change, const HeldBytes& held,
                      size_t always_compared = 0);

  // Writes an SLE4442 under `code`, and reads it back. Refuses with VORN_PASSWORD_NOT_CHANGED
  // where the card refused the code, with VORN_TRANSFER_FAILED where the write failed, and as
  // Verify does.
  void WriteUnderCode(ImageView bytes, int32_t start, int32_t length, const Password& code,
                      HeldBytes held, size_t always_compared = 0);

  // Refuses unless the card holds the bytes. The chip maker's bytes of an SLE4442 can be
  // write-protected: they are passed over, except among the first `always_compared`, as long as our
  // reads still take the card for what was written.
  void Verify(ImageView bytes, int32_t start, int32_t length, CardKind kind,
              size_t always_compared = 0);

  TCard& card() const { return card_; }

 private:
  // The code of a failed WriteBytesWithPassword: VORN_PASSWORD_NOT_CHANGED when the card refused
  // the code, else VORN_TRANSFER_FAILED.
  int32_t WriteFailure(CardResult write_result) const;

  // How the card is to show that it took the code, where the reader does not say; nothing where it
  // does, or where no byte can show it.
  std::optional<CodeShown> ShowingByte(ImageView bytes, int32_t start, int32_t length,
                                       HeldBytes& held);
  void RestorePassword(CardKind kind, const PasswordChange& change, bool refused);
  void Compare(ImageView bytes, ImageView held, int32_t start, int32_t length, CardKind kind,
               size_t always_compared);

  TCard& card_;
  int32_t port_;
};

}  // namespace vorn::cardlib
