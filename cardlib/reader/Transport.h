#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

#include "cardlib/reader/CardTypes.h"

namespace vorn::cardlib {

// How an SLE4442 shows that it took the code under which it is written, on a reader that does not
// say so. The caller has read the card, and reads the range back after the write.
struct CodeShown {
  // A byte of the range, outside the chip maker's, and what the card held there.
  size_t address;
  uint8_t held;
  // A byte that the write changes shows it in the read-back. One that it does not change is first
  // given its complement, and read back at once: the caller gives that byte its value whatever the
  // card held, so that the call made again after a cut puts it right.
  bool changed;
};

// One kind of reader. TCard has made sure that a start and a length are not negative, and that the
// length fits the buffer.
class Transport {
 public:
  virtual ~Transport() = default;

  // Throws when the reader cannot be opened.
  virtual void Open(int32_t port, int32_t baud) = 0;
  virtual void Close() noexcept = 0;
  virtual bool IsOpen() const = 0;

  // Drops whatever still waits on the line when an operation has ended.
  virtual void Discard() noexcept {}

  virtual CardResult Read(ImageSpan buffer, int32_t start, int32_t length, CardKind kind) = 0;
  virtual CardResult Write(ImageView buffer, int32_t start, int32_t length, CardKind kind) = 0;
  // Without `shown`, a reader that does not say whether an SLE4442 took the code reads the card
  // itself, before and after, to show it.
  virtual CardResult WriteWithPassword(ImageView buffer, int32_t start, int32_t length,
                                       const Password& password, CardKind kind,
                                       const CodeShown* shown) = 0;
  virtual CardResult ChangePassword(const Password& from, const Password& to, CardKind kind) = 0;

  // Nothing when it cannot be read. A reader without S50 commands gives zeros.
  virtual std::optional<Uid> ReadUid() { return Uid{}; }

  // Whether the reader says so when an SLE4442 refuses the code.
  virtual bool ReportsRefusedCode() const { return true; }
};

// On a slow line a serial reader never leaves 1200 baud for a memory card.
std::unique_ptr<Transport> MakeSerialTransport(bool slow_line);
std::unique_ptr<Transport> MakeUsbTransport();
std::unique_ptr<Transport> MakeMwicTransport();
std::unique_ptr<Transport> MakeHidTransport();

}  // namespace vorn::cardlib
