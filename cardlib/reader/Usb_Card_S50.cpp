#include "cardlib/reader/Usb_Card_S50.h"

#include "cardlib/reader/Wire.h"

namespace vorn::cardlib {
namespace {

enum Operation : uint8_t {
  kReadSector = 0,
  kWriteSector = 1,
  kLoadKey = 2,
  kWriteTrailer = 3,
  kGetUid = 4,
};

constexpr Polling kPolling{21, 50ms, 64};
constexpr uint8_t kSectors = 16;
constexpr size_t kUidAt = 4;
constexpr size_t kDataAt = 8;
constexpr size_t kKeyReplyLength = 6;
constexpr size_t kCardReplyLength = 10;

// Read with either key, written with key B alone; then the trailer's spare byte.
constexpr std::array<uint8_t, 4> kAccessBytes{0x08, 0x77, 0x8F, 0x69};

size_t SectorSize(uint8_t sector) { return sector == 0 ? 32 : 48; }

Bytes Doubled(const Password& half) { return Join({Slice(half, 0, 3), Slice(half, 0, 3)}); }

// A command whose reply ends in the reader's status.
ReaderReply Command(ReaderLink& link, Operation operation, size_t reply_length,
                    std::initializer_list<ByteView> parameters) {
  ReaderReply reply = link.Exchange(ReaderFrame(Target::kS50, operation, parameters), kPolling);
  Expect(reply.length() == reply_length && reply.At(reply_length - 2) == 0);
  return reply;
}

}  // namespace

Uid S50GetUid(ReaderLink& link) {
  platform::Sleep(link.dialect().pause_before_uid);
  const ReaderReply reply = Command(link, kGetUid, kCardReplyLength, {});
  Uid uid{};
  CopyBytes(Slice(reply.received(), kUidAt, uid.size()), uid);
  return uid;
}

void S50LoadKey(ReaderLink& link, const S50Key& key) {
  Command(link, kLoadKey, kKeyReplyLength, {Doubled(key.a), Doubled(key.b)});
}

void S50WriteKey(ReaderLink& link, const S50Key& new_key, const S50Key& current_key) {
  for (uint8_t sector = 0; sector < kSectors; ++sector) {
    // The reader may still hold the key from the last sector, so only the trailer's reply counts.
    Guarded(VORN_CARD_FAILED, [&] {
      S50LoadKey(link, current_key);
      return VORN_CARD_DONE;
    });
    Command(link, kWriteTrailer, kKeyReplyLength,
            {Bytes{sector, 0}, Doubled(new_key.a), kAccessBytes, Doubled(new_key.b)});
  }
}

void S50ReadBlock(ReaderLink& link, uint8_t sector, ImageSpan buffer) {
  const ReaderReply reply =
      link.Exchange(ReaderFrame(Target::kS50, kReadSector, {Bytes{sector, 0, 0, 0}}), kPolling);
  const ByteView data = reply.Data(kDataAt, SectorSize(sector));
  Expect(!link.dialect().exact_sector_replies || data.size() == SectorSize(sector));
  Store(data, buffer, 0);
}

void S50WriteBlock(ReaderLink& link, uint8_t sector, ImageView buffer) {
  Command(link, kWriteSector, kCardReplyLength,
          {Bytes{sector, 0, 0, 0}, buffer.first(SectorSize(sector))});
}

}  // namespace vorn::cardlib
