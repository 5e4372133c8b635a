#include "cardlib/reader/SerialProtocols.h"
#include "cardlib/reader/Wire.h"

namespace vorn::cardlib {
namespace {

constexpr uint8_t kRead = 'R';
constexpr uint8_t kWrite = 'W';
constexpr uint8_t kChangeCode = 'w';
constexpr uint8_t kStartSending = 'S';
constexpr uint8_t kAskVerdict = 'U';

constexpr uint8_t kFastSpeed = 10;
constexpr uint8_t kSlowSpeed = 6;

constexpr uint8_t kCodeAccepted = 'U';
constexpr uint8_t kCodeRefused = 'Z';
constexpr uint8_t kOldCodeRefused = 0xA5;

// The code's place in the chip's security memory.
constexpr size_t kCodeAddress = 1;
constexpr size_t kCodeSize = 3;

}  // namespace

void SerialCard::Read(ImageSpan buffer, size_t start, size_t length, CardKind kind) {
  Expect(length <= VORN_CARD_SIZE);
  ClearBuffer(buffer);
  SendHeader(kRead, SpeedByte(), kind, start, length, {});
  BeginData();
  // Each byte is asked for by sending the one before it back.
  Bytes data{Send(kStartSending)};
  while (data.size() < length) data.push_back(Send(data.back()));
  CopyBytes(Slice(data, 0, length), buffer);
}

void SerialCard::Write(ByteView data, size_t start) {
  SendHeader(kWrite, SpeedByte(), CardKind::kAt24c02, start, data.size(), {});
  BeginData();
  SendEach(data);
}

void SerialCard::WriteWithCode(ByteView data, size_t start, const Password& code) {
  SendHeader(kWrite, SpeedByte(), CardKind::kSle4442, start, data.size(), code);
  // Only the reader's letter for it tells a refused code: any other answer went astray on the
  // line, and the card may have taken the code, or refused it.
  const uint8_t verdict = Send(kAskVerdict);
  Require(verdict != kCodeRefused, VORN_CARD_WRONG_REPLY);
  Expect(verdict == kCodeAccepted);
  Send(0);
  BeginData();
  SendEach(data);
}

void SerialCard::ChangeCode(const Password& from, const Password& to, CardKind kind) {
  failure_ = VORN_CARD_NOT_CHANGED;
  SendHeader(kChangeCode, kSlowSpeed, kind, kCodeAddress, kCodeSize, from);
  Require(Send(kAskVerdict) != kOldCodeRefused, VORN_CARD_REFUSED);
  Send(0);
  SendEach(Slice(to, 0, kCodeSize));
}

void SerialCard::SendHeader(uint8_t letter, uint8_t speed, CardKind kind, size_t start,
                            size_t length, const Password& code) {
  const Bytes range_and_code = Join({TwoBytes(start), TwoBytes(length), Slice(code, 0, kCodeSize)});
  ChangeSpeed(port_, kSlowBaud);
  // A late answer that passed for the echo would shift all the others by one.
  port_.Purge();
  Require(Send(letter, 1) == letter, failure_);
  const size_t most_taken = letter == kRead ? 1 : kAllWaiting;
  Send(speed, most_taken);
  Send(static_cast<uint8_t>(kind), most_taken);
  SendEach(range_and_code);
}

uint8_t SerialCard::SpeedByte() const { return slow_line_ ? kSlowSpeed : kFastSpeed; }

void SerialCard::BeginData() {
  if (!slow_line_) ChangeSpeed(port_, kFastBaud);
}

void SerialCard::SendEach(ByteView bytes) {
  for (const uint8_t byte : bytes) Send(byte);
}

// Taking all that waits brings the line back in step after a stray byte.
uint8_t SerialCard::Send(uint8_t byte, size_t most_taken) {
  port_.Write({&byte, 1});
  const Bytes answer = port_.Read(most_taken, kSerialTimeout);
  Require(!answer.empty(), failure_);
  return answer.front();
}

}  // namespace vorn::cardlib
