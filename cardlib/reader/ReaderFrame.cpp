#include "cardlib/reader/ReaderFrame.h"

#include <utility>

#include "cardlib/reader/SysFunctionUnit.h"
#include "cardlib/reader/Wire.h"

namespace vorn::cardlib {
namespace {

constexpr uint8_t kFrameStart = 0x01;
constexpr uint8_t kReplyStart = 0x81;
constexpr size_t kEmptyFrameSize = 5;

}  // namespace

Bytes ReaderFrame(Target target, uint8_t operation, std::initializer_list<ByteView> parameters) {
  const Bytes body = Join(parameters);
  const uint8_t length = OneByte(kEmptyFrameSize + body.size());
  Bytes frame = Join({Bytes{kFrameStart, length, static_cast<uint8_t>(target), operation}, body});
  frame.push_back(ReaderFrameCheck(frame));
  return frame;
}

Bytes Complement(ByteView bytes) {
  Bytes complemented;
  for (const uint8_t byte : bytes) complemented.push_back(LowByte(~byte));
  return complemented;
}

ReaderReply::ReaderReply(Bytes received) : received_(std::move(received)) {
  Expect(received_.size() >= 2 && received_[0] == kReplyStart);
  Expect(length() >= 2 && length() <= received_.size());
}

void ReaderReply::VerifyCheckByte() const {
  Expect(At(length() - 1) == ReaderFrameCheck(Slice(received_, 0, length() - 1)));
}

ByteView ReaderReply::Data(size_t first, size_t least) const {
  Expect(first + least < length());
  return Slice(received_, first, length() - 1 - first);
}

}  // namespace vorn::cardlib
