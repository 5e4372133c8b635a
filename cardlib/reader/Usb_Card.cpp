// The link to the USB reader that has a driver of its own, and its relay to a meter.
#include "cardlib/reader/Passwords.h"
#include "cardlib/reader/ReaderLink.h"
#include "cardlib/reader/SetupAPI.h"
#include "cardlib/reader/SysFunctionUnit.h"
#include "cardlib/reader/UFrmCard.h"
#include "cardlib/reader/Wire.h"

namespace vorn::cardlib {
namespace {

// Even a reply that is ready takes a moment to cross the bus.
constexpr Duration kShortestRead = 5ms;

constexpr size_t kRelayReplySize = 80;
constexpr Polling kQuick{21, 20ms, kRelayReplySize};
constexpr Polling kSlow{21, 50ms, kRelayReplySize};
constexpr Polling kPatient{51, 20ms, kRelayReplySize};

enum RelayOperation : uint8_t { kOpen = 0, kCommand = 1, kFetch = 2, kPassOn = 3 };

constexpr size_t kOpeningSize = 21;
constexpr size_t kChallengeReplySize = 16;
constexpr size_t kAcknowledgementSize = 8;

// In a reply: the count, which is two more than the meter's data, and where those data begin.
constexpr size_t kCountAt = 4;
constexpr size_t kPayloadAt = 7;

Bytes RelayFrame(RelayOperation operation, ByteView payload = {}) {
  return ReaderFrame(Target::kMeter, operation, {TwoBytes(payload.size()), payload});
}

Bytes CommandFrame(uint8_t operation, size_t start, size_t length) {
  return RelayFrame(kCommand, Complement(Join({Bytes{kMeterMark, operation}, TwoBytes(length),
                                               TwoBytes(start), Bytes{0x12, 0x34}})));
}

// A block of the meter's data, of at least `size` bytes; a short block has exactly that many.
Bytes MeterData(const ReaderReply& reply, size_t size) {
  const ByteView payload = reply.Data(kPayloadAt, size + 1);
  Expect(size == kMeterBlockSize || reply.received().size() == kPayloadAt + size + 2);
  Expect(reply.At(kCountAt) >= 2);
  const ByteView checked = Slice(reply.received(), kPayloadAt, reply.At(kCountAt) - 2);
  Expect(payload.back() == CheckByte5A(checked, /*invert=*/true));
  return Complement(payload.first(payload.size() - 1));
}

class UsbLink final : public ReaderLink {
 public:
  Dialect dialect() const override {
    return {.reports_write_status = true, .exact_sector_replies = true, .pause_before_uid = 0ms};
  }

  // A driver that waits for data may do so until the next poll is due.
  ReaderReply Exchange(const Bytes& frame, const Polling& polling) override {
    Expect(device_->Write(frame));
    const Duration sent = platform::Elapsed();
    for (int poll = 1; poll <= polling.polls; ++poll) {
      platform::Sleep(sent + poll * polling.pause - platform::Elapsed());
      const Duration next = sent + std::min(poll + 1, polling.polls) * polling.pause;
      Bytes reply = Read(polling.most, next - platform::Elapsed());
      if (!reply.empty()) return ReaderReply(std::move(reply));
    }
    throw Refusal(VORN_CARD_FAILED);
  }

  void DropLateReply() override { device_->Read(64, kShortestRead); }

  void InfraRead(ImageSpan buffer, size_t start, size_t length, const CardKeys& keys) override {
    const Bytes command = CommandFrame(kMeterRead, start, length);
    ClearBuffer(buffer);
    const ReaderReply opening = AwaitKey();
    Expect(opening.received().back() ==
           ReaderFrameCheck(opening.received().first(kOpeningSize - 1)));
    Acknowledged(AnswerFrame(command, keys), kSlow);

    const auto fetch = [&](size_t at, const Polling& polling) {
      const size_t size = std::min(kMeterBlockSize, length - at);
      Store(MeterData(Checked(RelayFrame(kFetch), polling), size), buffer, at);
    };
    platform::Sleep(10ms);
    fetch(0, kQuick);
    for (size_t at = kMeterBlockSize; at < length; at += kMeterBlockSize) {
      platform::Sleep(220ms);
      Acknowledged(RelayFrame(kPassOn, Complement(Bytes{kMeterNextBlock})), kPatient);
      fetch(at, kPatient);
    }
  }

  void InfraWrite(ImageView buffer, size_t start, size_t length, const CardKeys& keys) override {
    const Bytes command = CommandFrame(kMeterWrite, start, length);
    AwaitKey().VerifyCheckByte();
    Checked(AnswerFrame(command, keys), kPatient);

    // Every block is a full one. The meter knows from the command where the data end.
    for (size_t at = 0; at < length; at += kMeterBlockSize) {
      platform::Sleep(50ms);
      const Bytes block = Complement(Slice(buffer, at, kMeterBlockSize));
      Checked(RelayFrame(kPassOn, Join({block, Bytes{TextCheckByte5A(block)}})), kPatient);
      const ReaderReply answer = Checked(RelayFrame(kFetch), kPatient);
      Expect(LowByte(~answer.Data(kPayloadAt, 1).front()) == kMeterAccepted);
    }
  }

 private:
  Bytes Read(size_t most, Duration patience) {
    std::optional<Bytes> bytes = device_->Read(most, std::max(patience, kShortestRead));
    if (!bytes) throw Refusal(VORN_CARD_FAILED);
    return std::move(*bytes);
  }

  ReaderReply Checked(const Bytes& frame, const Polling& polling) {
    ReaderReply reply = Exchange(frame, polling);
    reply.VerifyCheckByte();
    return reply;
  }

  void Acknowledged(const Bytes& frame, const Polling& polling) {
    Expect(Checked(frame, polling).received().size() == kAcknowledgementSize);
  }

  ReaderReply AwaitKey() {
    Expect(device_->Write(ReaderFrame(Target::kMeter, kOpen)));
    const TFrmCard prompt;
    Bytes opening;
    AwaitWithMessages(kKeyPressTimeout, [&](Duration patience) {
      opening = Read(kRelayReplySize, patience);
      return opening.size() >= kOpeningSize;
    });
    Expect(opening.size() == kOpeningSize);
    return ReaderReply(opening);
  }

  // Sends the command, and gives the frame that answers the meter's challenge.
  Bytes AnswerFrame(const Bytes& command, const CardKeys& keys) {
    const ReaderReply reply = Checked(command, kQuick);
    Expect(reply.received().size() == kChallengeReplySize);
    platform::Sleep(50ms);
    const Bytes challenge = Complement(Slice(reply.received(), kPayloadAt, kChallengeSize));
    return RelayFrame(kPassOn, Complement(DeriveChallengeAnswer(challenge, keys)));
  }

  std::unique_ptr<platform::UsbDevice> device_ = OpenReaderDevice(platform::DeviceClass::kUsb);
};

}  // namespace

std::unique_ptr<ReaderLink> OpenUsbReader() { return std::make_unique<UsbLink>(); }

}  // namespace vorn::cardlib
