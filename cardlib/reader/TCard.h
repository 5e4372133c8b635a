#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "cardlib/reader/CardTypes.h"
#include "cardlib/reader/Transport.h"

namespace vorn::cardlib {

// The card that port -1 works on, one for the whole library.
CardImage& MemoryImage();

// The one way to a card: through the configured reader, or in memory.
class TCard {
 public:
  // Reads the reader type from the settings, once.
  TCard();

  // Port 0 leaves the reader as OpenComm left it, and port -1 turns to MemoryImage(). The MWIC_32
  // reader knows neither: it is opened and closed every time. Open() throws when it fails.
  void Open(int32_t port, int32_t baud);
  void Close(int32_t port) noexcept;

  // Each moves `length` bytes between the start of the buffer and the card address `start`. For an
  // S50 card, `start` is a sector, which is moved whole.
  CardResult ReadBytes(ImageSpan buffer, int32_t start, int32_t length, CardKind kind);
  CardResult WriteBytes(ImageView buffer, int32_t start, int32_t length, CardKind kind);
  CardResult WriteBytesWithPassword(ImageView buffer, int32_t start, int32_t length,
                                    const Password& password, CardKind kind,
                                    const CodeShown* shown = nullptr);

  CardResult ChangePassword(const Password& from, const Password& to, CardKind kind);

  std::optional<Uid> ReadUid();
  bool ReportsRefusedCode() const { return transport_ && transport_->ReportsRefusedCode(); }

  // Whether WriteBytesWithPassword answered that the card refused the code. Each refusal takes one
  // of an SLE4442's three tries, so the host must check its keys before it tries again. A serial
  // reader refuses with its letter for it; MWIC_32 answers VORN_CARD_REFUSED also when its answer
  // to the code went astray. The USB and HID readers do not tell, and answer VORN_CARD_WRONG_REPLY
  // where the card kept a byte written under the code: one that ignores a write, and takes no try,
  // answers so too. A failed exchange is no refusal on any of them.
  bool SaysCodeRefused(CardResult write_result) const {
    return write_result == VORN_CARD_WRONG_REPLY ||
           (ReportsRefusedCode() && write_result == VORN_CARD_REFUSED);
  }

  ReaderType reader_type() const { return reader_type_; }
  bool memory_mode() const { return memory_mode_; }

 private:
  bool CanMove(int32_t start, int32_t length, CardKind kind) const;

  ReaderType reader_type_;
  std::unique_ptr<Transport> transport_;  // Null for an unknown reader type.
  bool memory_mode_ = false;
  bool memory_was_used_ = false;
};

// Whether a card of this kind can tell the two apart.
bool SamePassword(const Password& a, const Password& b, CardKind kind);

}  // namespace vorn::cardlib
