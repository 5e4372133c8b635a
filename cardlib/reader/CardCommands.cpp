#include "cardlib/reader/CardCommands.h"

#include "cardlib/reader/Wire.h"

namespace vorn::cardlib {
namespace {

constexpr size_t kDataAt = 8;

enum MemoryOperation : uint8_t { kReadChunk = 0, kWriteChunk = 1, kPresent = 2, kChange = 3 };

constexpr Polling kMemoryPolling{21, 50ms, 64};
constexpr size_t kChunkSize = 55;
constexpr uint8_t kChunkWritten = 1;
constexpr size_t kCodeSize = 3;

enum T5557Operation : uint8_t {
  kReadTag = 0,
  kWriteTag = 1,
  kConfigure = 2,
  kChangePassword = 3,
  kConfigureWithPassword = 4,
};

constexpr Polling kTagReadPolling{21, 50ms, 80};
constexpr Polling kTagWritePolling{21, 20ms, 80};
constexpr size_t kTagSize = 24;
constexpr std::array<uint8_t, 4> kWholeTag{0, 0, kTagSize, 0};
constexpr std::array<uint8_t, 4> kProtected{0x00, 0x08, 0x80, 0xD8};
constexpr std::array<uint8_t, 4> kUnprotected{0x00, 0x08, 0x80, 0xE8};

ReaderReply MemoryCommand(ReaderLink& link, Target card, MemoryOperation operation,
                          std::initializer_list<ByteView> parameters) {
  ReaderReply reply = link.Exchange(ReaderFrame(card, operation, parameters), kMemoryPolling);
  reply.VerifyCheckByte();
  return reply;
}

ByteView TagPassword(const Password& password) { return Slice(password, 0, 4); }

void TagCommand(ReaderLink& link, T5557Operation operation,
                std::initializer_list<ByteView> parameters) {
  link.Exchange(ReaderFrame(Target::kT5557, operation, {kWholeTag, Join(parameters)}),
                kTagWritePolling);
}

}  // namespace

void ReadMemory(ReaderLink& link, Target card, ImageSpan buffer, size_t start, size_t length) {
  Expect(IsMemoryRange(start, length));
  ClearBuffer(buffer);
  for (size_t at = 0; at < length; at += kChunkSize) {
    const size_t size = std::min(kChunkSize, length - at);
    const ReaderReply reply =
        MemoryCommand(link, card, kReadChunk, {TwoBytes(start + at), TwoBytes(size)});
    Store(reply.Data(kDataAt, size), buffer, at);
  }
}

void WriteMemory(ReaderLink& link, Target card, ByteView data, size_t start) {
  Expect(IsMemoryRange(start, data.size()));
  for (size_t at = 0; at < data.size(); at += kChunkSize) {
    const ByteView chunk = PieceAt(data, at, kChunkSize);
    const ReaderReply reply = MemoryCommand(link, card, kWriteChunk,
                                            {TwoBytes(start + at), TwoBytes(chunk.size()), chunk});
    // An SLE4442 takes nothing under a code that it refused, and this reader says so.
    Require(!link.dialect().reports_write_status || reply.At(reply.length() - 2) == kChunkWritten,
            card == Target::kSle4442 ? VORN_CARD_WRONG_REPLY : VORN_CARD_FAILED);
  }
}

void PresentCode(ReaderLink& link, const Password& code) {
  MemoryCommand(link, Target::kSle4442, kPresent, {Slice(code, 0, kCodeSize)});
}

void ChangeCode(ReaderLink& link, const Password& code) {
  MemoryCommand(link, Target::kSle4442, kChange, {Slice(code, 0, kCodeSize)});
}

void ReadT5557(ReaderLink& link, ImageSpan buffer) {
  ClearBuffer(buffer);
  const ReaderReply reply =
      link.Exchange(ReaderFrame(Target::kT5557, kReadTag, {kWholeTag}), kTagReadPolling);
  Store(reply.Data(kDataAt, kTagSize), buffer, 0);
}

void WriteT5557(ReaderLink& link, ImageView buffer, const Password& password) {
  TagCommand(link, kWriteTag, {TagPassword(password), buffer.first(kTagSize)});
}

void ChangeT5557Password(ReaderLink& link, const Password& from, const Password& to) {
  TagCommand(link, kChangePassword, {TagPassword(from), TagPassword(to)});
}

void ProtectT5557(ReaderLink& link) { TagCommand(link, kConfigure, {kProtected}); }

void UnprotectT5557(ReaderLink& link, const Password& password) {
  constexpr uint8_t kOption = 0;
  TagCommand(link, kConfigureWithPassword, {TagPassword(password), kUnprotected, Bytes{kOption}});
}

}  // namespace vorn::cardlib
