#include <utility>

#include "cardlib/reader/Passwords.h"
#include "cardlib/reader/SerialProtocols.h"
#include "cardlib/reader/SysFunctionUnit.h"
#include "cardlib/reader/UFrmCard.h"
#include "cardlib/reader/Wire.h"
#include "platform/Random.h"

namespace vorn::cardlib {
namespace {

constexpr uint8_t kOpen = 'r';
constexpr uint8_t kClose = 'i';
constexpr uint8_t kFrameStart = 0xAA;
constexpr size_t kOpeningSize = 14;
constexpr size_t kRequestSize = 8;
constexpr size_t kLongDataFrameSize = 67;

// The third byte of a meter's opening.
constexpr uint8_t kAnyFormMeter = 0x40;
constexpr uint8_t kLongFormMeter = 'U';

Bytes InfraFrame(ByteView payload) {
  return Join({Bytes{kFrameStart, OneByte(payload.size())}, payload});
}

Bytes DataFrame(ByteView data) { return InfraFrame(Join({data, Bytes{CheckByte5A(data)}})); }

class MeterExchange {
 public:
  MeterExchange(platform::SerialPort& port, CardKind kind, const CardKeys& keys)
      : port_(port), long_form_(kind == CardKind::kInfraredLong), keys_(keys) {}

  void Read(ImageSpan buffer, size_t start, size_t length) {
    ClearBuffer(buffer);
    Run(Request(kMeterRead, start, length), [&] {
      const ByteSpan wanted = Slice(buffer, 0, length);
      ReceiveBlock(long_form_ ? PieceAt(wanted, 0, kMeterBlockSize) : wanted);
      for (size_t at = kMeterBlockSize; long_form_ && at < length; at += kMeterBlockSize) {
        port_.Write(InfraFrame(Bytes{kMeterNextBlock}));
        ReceiveBlock(PieceAt(wanted, at, kMeterBlockSize));
      }
    });
  }

  void Write(ByteView data, size_t start) {
    const std::vector<Bytes> frames = DataFrames(data);
    Run(Request(kMeterWrite, start, data.size()), [&] {
      platform::Sleep(100ms);
      for (const Bytes& frame : frames) SendData(frame);
    });
  }

 private:
  Bytes Request(uint8_t operation, size_t start, size_t length) const {
    Bytes request =
        Join({Bytes{kMeterMark, operation}, long_form_ ? Join({TwoBytes(length), TwoBytes(start)})
                                                       : Bytes{OneByte(length), OneByte(start)}});
    while (request.size() < kRequestSize) request.push_back(LowByte(platform::RandomBelow(255)));
    return InfraFrame(request);
  }

  std::vector<Bytes> DataFrames(ByteView data) const {
    if (!long_form_) return {DataFrame(data)};
    std::vector<Bytes> frames;
    for (size_t at = 0; at < data.size(); at += kMeterBlockSize) {
      frames.push_back(DataFrame(PieceAt(data, at, kMeterBlockSize)));
      frames.back().resize(kLongDataFrameSize);
    }
    return frames;
  }

  // The meter is let go whatever happens in between.
  template <class Transfer>
  void Run(const Bytes& request, Transfer transfer) {
    // The long form would keep the line as it is, but OpenComm opens the port at 1200 baud.
    if (!long_form_ || port_.Baud() != kFastBaud) ChangeSpeed(port_, kFastBaud);
    try {
      TakeAll();
      SendLetter(kOpen);
      AwaitKey();
      AnswerChallenge(request);
      transfer();
    } catch (...) {
      SendLetter(kClose);
      throw;
    }
    SendLetter(kClose);
  }

  void SendLetter(uint8_t letter) {
    port_.Write({&letter, 1});
    TakeAll();
  }

  void AwaitKey() {
    {
      const TFrmCard prompt;
      Expect(AwaitWithMessages(kKeyPressTimeout,
                               [&](Duration patience) { return Collect(kOpeningSize, patience); }));
    }
    const Bytes opening = TakeAll();
    const bool known = opening[2] == kAnyFormMeter || (long_form_ && opening[2] == kLongFormMeter);
    Require(opening[1] == kMeterMark && known, VORN_CARD_WRONG_REPLY);
  }

  void AnswerChallenge(const Bytes& request) {
    port_.Write(request);
    Require(Collect(kChallengeSize, kSerialTimeout), VORN_CARD_REFUSED);
    const Bytes challenge = TakeAll();
    port_.Write(InfraFrame(DeriveChallengeAnswer(Slice(challenge, 0, kChallengeSize), keys_)));
  }

  void ReceiveBlock(ByteSpan block) {
    Require(Collect(block.size() + 1, kSerialTimeout), VORN_METER_DATA_MISSING);
    if (long_form_) platform::Sleep(10ms);
    const Bytes received = TakeAll();
    const ByteView data = Slice(received, 0, block.size());
    Require(received[data.size()] == CheckByte5A(data), VORN_METER_CHECK_WRONG);
    CopyBytes(data, block);
  }

  void SendData(const Bytes& frame) {
    port_.Write(frame);
    Require(Collect(1, kSerialTimeout), VORN_METER_NO_ACKNOWLEDGEMENT);
    const uint8_t answer = TakeAll().front();
    Require(answer != 'U', VORN_METER_ANSWERED_U);
    Require(answer != '<', VORN_METER_ANSWERED_LESS);
    Require(answer == kMeterAccepted, VORN_METER_ANSWERED_OTHER);
  }

  // Whether `count` bytes have come in by the end of the time.
  bool Collect(size_t count, Duration timeout) {
    const Duration deadline = platform::Elapsed() + timeout;
    while (received_.size() < count) {
      const Bytes more = port_.Read(kAllWaiting, deadline - platform::Elapsed());
      if (more.empty()) return false;
      received_ = Join({received_, more});
    }
    return true;
  }

  Bytes TakeAll() { return Join({std::exchange(received_, {}), port_.Read(kAllWaiting, 0ms)}); }

  platform::SerialPort& port_;
  bool long_form_;
  const CardKeys& keys_;
  Bytes received_;
};

}  // namespace

void SerialInfraRead(platform::SerialPort& port, ImageSpan buffer, size_t start, size_t length,
                     CardKind kind, const CardKeys& keys) {
  MeterExchange(port, kind, keys).Read(buffer, start, length);
}

void SerialInfraWrite(platform::SerialPort& port, ByteView data, size_t start, CardKind kind,
                      const CardKeys& keys) {
  MeterExchange(port, kind, keys).Write(data, start);
}

}  // namespace vorn::cardlib
