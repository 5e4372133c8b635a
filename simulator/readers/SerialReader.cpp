#include "simulator/readers/SerialReader.h"

#include <utility>

#include "common/Fields.h"
#include "simulator/World.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/meters/InfraredMeter.h"

namespace vorn::sim {
namespace {

constexpr int32_t kSlow = 1200;
constexpr int32_t kFast = 19200;
constexpr std::chrono::milliseconds kPatience{1500};

constexpr U8 kLetter{0};
constexpr U8 kSpeed{1};
constexpr U8 kKind{2};
constexpr Le16 kStart{3};
constexpr Le16 kLength{5};
constexpr size_t kHeaderSize = 10;
constexpr size_t kLongDataFrameSize = 67;

}  // namespace

Reply SerialCardReader::Receive(uint8_t byte, int32_t baud) {
  const platform::Duration silence = platform::Elapsed() - last_heard_;
  last_heard_ += silence;
  if (stage_ != Stage::kIdle && silence < kPatience && baud == ExpectedBaud()) {
    return {Continue(byte)};
  }
  return Begin(byte, baud);
}

void SerialCardReader::HangUp() {
  stage_ = Stage::kIdle;
  Slot().PowerOff();
}

int32_t SerialCardReader::ExpectedBaud() const {
  const bool fast =
      stage_ == Stage::kFrame || (stage_ == Stage::kData && kSpeed.Get(message_) == 10);
  return fast ? kFast : kSlow;
}

Reply SerialCardReader::Begin(uint8_t byte, int32_t baud) {
  stage_ = Stage::kIdle;
  message_ = {byte};
  if (baud == kSlow && (byte == 'R' || byte == 'W' || byte == 'w')) {
    stage_ = Stage::kHeader;
    Slot().PowerOff();
    return {Damage({byte}, Faults().Step("serial command"))};
  }
  if (baud != kFast) return {};
  if (byte == 0xAA) stage_ = Stage::kFrame;
  if (byte == 'i') InfraredMeter().Sleep();
  if (byte != 'r') return {};
  const Reply opening = InfraredMeter().Wake();
  return {Damage(opening.bytes, InfraredMeter().Step("meter key")), opening.delay};
}

// A stage that goes on says so; anything unexpected leaves the reader idle and silent.
Bytes SerialCardReader::Continue(uint8_t byte) {
  switch (std::exchange(stage_, Stage::kIdle)) {
    case Stage::kHeader:
      message_.push_back(byte);
      if (message_.size() == kHeaderSize) return EndHeader();
      stage_ = Stage::kHeader;
      return {byte};
    case Stage::kVerdict:
      return byte == 'U' ? Verdict() : Bytes{};
    case Stage::kFiller:
      if (byte != 0) return {};
      BeginData();
      return {byte};
    case Stage::kData:
      return MoveData(byte);
    default:
      message_.push_back(byte);
      return PassToMeter();
  }
}

Bytes SerialCardReader::EndHeader() {
  if ((kSpeed.Get(message_) != 10 && kSpeed.Get(message_) != 6) || kKind.Get(message_) > 1) {
    return {};
  }
  if (kLetter.Get(message_) != 'R' && kKind.Get(message_) == 1) {
    stage_ = Stage::kVerdict;
  } else {
    BeginData();
  }
  return {message_.back()};
}

Bytes SerialCardReader::Verdict() {
  const Fault fault = Faults().Step("present code");
  auto* card = Slot().Find<Sle4442>();
  if (card == nullptr) return {};
  const bool accepted = card->Present(Slice(message_, 7, 3));
  if (accepted) stage_ = Stage::kFiller;
  const uint8_t refusal = kLetter.Get(message_) == 'w' ? 0xA5 : 'Z';
  return Damage({accepted ? uint8_t{'U'} : refusal}, fault);
}

void SerialCardReader::BeginData() {
  const int letter = kLetter.Get(message_);
  fault_ = Faults().Step(letter == 'R'   ? "memory read"
                         : letter == 'W' ? "memory write"
                                         : "change code");
  moved_ = 0;
  data_.clear();
  if (letter == 'R') {
    // Even a read of nothing is answered with a byte.
    data_ = ReadContactCard(kKind.Get(message_) == 1, kStart.Get(message_),
                            std::max(kLength.Get(message_), 1))
                .value_or(Bytes{});
  }
  if (letter == 'R' ? !data_.empty() : kLength.Get(message_) > 0) stage_ = Stage::kData;
}

// A fault strikes at the middle byte, or for a lost reply at the last.
Bytes SerialCardReader::MoveData(uint8_t byte) {
  const bool reading = kLetter.Get(message_) == 'R';
  const size_t total = reading ? data_.size() : kLength.Get(message_);
  const size_t index = moved_++;
  if (reading ? byte != (index == 0 ? 'S' : data_[index - 1]) : !StoreByte(index, byte)) return {};

  const bool struck = index == (fault_ == Fault::kReplyLost ? total - 1 : total / 2);
  Bytes reply = Damage({reading ? data_[index] : byte}, struck ? fault_ : Fault::kNone);
  if (moved_ < total && !reply.empty()) stage_ = Stage::kData;
  return reply;
}

bool SerialCardReader::StoreByte(size_t index, uint8_t byte) {
  MemoryCard* card = FindContactCard(kKind.Get(message_) == 1);
  if (card == nullptr) return false;
  if (fault_ == Fault::kWriteIgnored) return true;
  if (kLetter.Get(message_) == 'W') return card->Write(kStart.Get(message_) + index, {&byte, 1});
  data_.push_back(byte);
  auto* chip = Slot().Find<Sle4442>();
  return chip != nullptr && (data_.size() < chip->code.size() || chip->ChangeCode(data_));
}

Bytes SerialCardReader::PassToMeter() {
  KeyPressMeter& meter = InfraredMeter();
  const size_t end = 2 + size_t{message_[1]};
  if (message_.size() < (long_form && meter.Takes() ? kLongDataFrameSize : end)) {
    stage_ = Stage::kFrame;
    return {};
  }
  if (end > message_.size()) return {};
  const ByteView payload = Slice(message_, 2, end - 2);

  if (meter.Takes()) {
    const Fault fault = meter.Step("meter write");
    return Damage(meter.Take(payload, fault), fault);
  }
  if (meter.AwaitsAnswer()) {
    if (!meter.Answer(payload) || meter.Takes()) return {};
  } else if (!meter.Sends()) {
    const Fault fault = meter.Step("meter challenge");
    return Damage(meter.Command(payload, long_form), fault);
  } else if (!SameBytes(payload, Bytes{0xA5})) {
    return {};
  }
  const Fault fault = meter.Step("meter read");
  return Damage(meter.Send(long_form ? KeyPressMeter::kBlockSize : SIZE_MAX), fault);
}

SerialCardReader& SerialReader() { return TheOne<SerialCardReader>(); }

}  // namespace vorn::sim
