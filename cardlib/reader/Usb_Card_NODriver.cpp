// The link to the HID readers, and their relay to a meter.
#include "cardlib/reader/Passwords.h"
#include "cardlib/reader/ReaderLink.h"
#include "cardlib/reader/SetupAPI.h"
#include "cardlib/reader/UFrmCard.h"
#include "cardlib/reader/Wire.h"

namespace vorn::cardlib {
namespace {

constexpr uint8_t kReportId = 0;
constexpr Duration kReplyTimeout = 10 * kTick;

// Windows keeps this many unread input reports for an open device.
constexpr int kQueuedReports = 32;

enum RelayOperation : uint8_t { kRead = 4, kWrite = 5, kChallenge = 6 };

// The byte after a frame's address: whether it is about the whole range or a piece of it.
constexpr uint8_t kWhole = 0;
constexpr uint8_t kPiece = 1;

constexpr size_t kAddressSpace = 256;
constexpr size_t kChunkSize = 55;
constexpr size_t kReadDataAt = 6;
constexpr size_t kChallengeAt = 8;
constexpr size_t kChallengeReplyLength = 17;
constexpr size_t kWriteReplyLength = 10;

Bytes RelayFrame(RelayOperation operation, size_t address, uint8_t extent, size_t count,
                 ByteView payload = {}) {
  return ReaderFrame(Target::kMeter, operation,
                     {Bytes{OneByte(address), extent}, TwoBytes(count), Complement(payload)});
}

ReaderReply Checked(Bytes received) {
  ReaderReply reply(std::move(received));
  reply.VerifyCheckByte();
  return reply;
}

class HidLink final : public ReaderLink {
 public:
  Dialect dialect() const override {
    return {
        .reports_write_status = false, .exact_sector_replies = false, .pause_before_uid = 200ms};
  }

  ReaderReply Exchange(const Bytes& frame, const Polling& /*polling*/) override {
    return ReaderReply(HidTransfer(frame));
  }

  // For a read, the reader answers the meter's challenge itself.
  void InfraRead(ImageSpan buffer, size_t start, size_t length, const CardKeys& /*keys*/) override {
    const Bytes request = RelayFrame(kRead, start, kWhole, length);
    const Bytes more = ReaderFrame(Target::kMeter, kRead, {Bytes{OneByte(start), kPiece}});
    platform::Sleep(1000ms);
    ClearBuffer(buffer);

    size_t got = 0;
    const auto take = [&](const ReaderReply& reply, size_t least) {
      const Bytes data = Complement(reply.Data(kReadDataAt, least));
      Store(data, buffer, got);
      got += data.size();
    };
    {
      const TFrmCard prompt;
      take(Checked(HidTransfer(request, kKeyPressTimeout)), 0);
    }
    while (got < length) {
      platform::Sleep(10ms);
      take(Checked(HidTransfer(more)), 1);
    }
  }

  // The reader gathers the chunks, and passes them to the meter at the commit.
  void InfraWrite(ImageView buffer, size_t start, size_t length, const CardKeys& keys) override {
    const Bytes commit = RelayFrame(kWrite, start, kWhole, length);
    Expect(start + length <= kAddressSpace);
    platform::Sleep(1000ms);
    const TFrmCard prompt;
    AnswerChallenge(keys);

    for (size_t at = 0; at < length; at += kChunkSize) {
      platform::Sleep(10ms);
      const ByteView chunk = PieceAt(Slice(buffer, 0, length), at, kChunkSize);
      // The firmware counts a short chunk as one byte longer than it is.
      const size_t count = std::min(chunk.size() + 1, kChunkSize);
      const Bytes frame = RelayFrame(kWrite, start + at, kPiece, count, chunk);
      Expect(Checked(HidTransfer(frame)).length() == kWriteReplyLength);
    }
    const Bytes reply = HidTransfer(commit);
    platform::Sleep(2000ms);
    Expect(Checked(reply).length() == kWriteReplyLength);
  }

 private:
  void AnswerChallenge(const CardKeys& keys) {
    const ReaderReply reply =
        Checked(HidTransfer(RelayFrame(kChallenge, 0, kWhole, 0), kKeyPressTimeout));
    Expect(reply.length() == kChallengeReplyLength);
    const auto answer =
        DeriveChallengeAnswer(Complement(reply.Data(kChallengeAt, kChallengeSize)), keys);
    Checked(HidTransfer(RelayFrame(kChallenge, 0, kWhole, answer.size(), answer)));
  }

  // One report out and one in, which comes back without its id. Whatever came in before the frame
  // is a late reply to an earlier one.
  Bytes HidTransfer(const Bytes& frame, Duration timeout = kReplyTimeout) {
    const auto lengths = device_->HidReportLengths();
    if (!lengths || frame.size() >= lengths->output) throw Refusal(VORN_CARD_FAILED);
    Bytes report = Join({Bytes{kReportId}, frame});
    report.resize(lengths->output);
    const auto read = [this, most = lengths->input](Duration patience) {
      return device_->Read(most, patience).value_or(Bytes{});
    };
    for (int late = 0; late < kQueuedReports && !read(0ms).empty(); ++late) continue;
    Expect(device_->Write(report));

    Expect(AwaitWithMessages(timeout, [&](Duration patience) {
      report = read(patience);
      return !report.empty();
    }));
    report.erase(report.begin());
    return report;
  }

  std::unique_ptr<platform::UsbDevice> device_ = OpenReaderDevice(platform::DeviceClass::kHid);
};

}  // namespace

std::unique_ptr<ReaderLink> OpenHidReader() { return std::make_unique<HidLink>(); }

}  // namespace vorn::cardlib
