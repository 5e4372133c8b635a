// The messages of the USB and HID readers: a start byte, the whole length, a body and a check byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "common/Bytes.h"

namespace vorn::cardlib {

// What a frame is addressed to.
enum class Target : uint8_t {
  kAt24c02 = 0x02,
  kSle4442 = 0x04,
  kMeter = 0x06,
  kT5557 = 0x07,
  kS50 = 0x08,
};

Bytes ReaderFrame(Target target, uint8_t operation,
                  std::initializer_list<ByteView> parameters = {});

// Whatever is meant for a meter, or comes from one, travels complemented.
Bytes Complement(ByteView bytes);

// A reply that starts as one should and is all there. Making or asking one throws otherwise.
class ReaderReply {
 public:
  explicit ReaderReply(Bytes received);

  // Only some commands call this: for the others, the readers' check bytes cannot be relied on.
  void VerifyCheckByte() const;

  ByteView received() const { return received_; }
  size_t length() const { return received_[1]; }
  uint8_t At(size_t offset) const { return Slice(received_, offset, 1)[0]; }

  // The bytes from `first` up to the check byte, which must be `least` or more.
  ByteView Data(size_t first, size_t least) const;

 private:
  Bytes received_;
};

}  // namespace vorn::cardlib
