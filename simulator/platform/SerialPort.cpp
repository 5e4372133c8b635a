#include "platform/SerialPort.h"

#include <stdexcept>

#include "simulator/SerialLine.h"
#include "simulator/World.h"

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;

// As a read on Windows leaves them: it waits for its first byte alone.
SerialPort::Timeouts WaitingFor(Duration timeout) {
  return {.read_constant = timeout, .write_constant = 200ms};
}

}  // namespace

struct SerialPort::Native {
  // Null once a test has taken the port away.
  sim::SerialLine* Find() const {
    const auto found = sim::SerialLines().find(number);
    return found == sim::SerialLines().end() ? nullptr : &found->second;
  }

  sim::SerialLine& Line() const {
    if (sim::SerialLine* line = Find(); line != nullptr && line->open) return *line;
    throw std::runtime_error("The port is gone");
  }

  int32_t number;
};

SerialPort::SerialPort(int32_t number, int32_t baud, Signals /*signals*/)
    : native_(std::make_unique<Native>(Native{number})) {
  const auto step = sim::OneStep();
  sim::SerialLine* line = native_->Find();
  if (line == nullptr || line->open) throw std::runtime_error("The port is missing or in use");
  line->open = true;
  line->baud = baud;
  line->timeouts = WaitingFor(0ms);
  line->events = Events::kNone;
  line->replies = {};
}

SerialPort::SerialPort(std::unique_ptr<Native> native)
    : native_(std::move(native)), closes_(false) {}

SerialPort::~SerialPort() {
  const auto step = sim::OneStep();
  if (closes_) Close(native_->number);
}

// A port's number serves as its handle.
int32_t SerialPort::Release() {
  closes_ = false;
  return native_->number;
}

SerialPort SerialPort::Borrow(int32_t handle) {
  return SerialPort(std::make_unique<Native>(Native{handle}));
}

bool SerialPort::Close(int32_t handle) {
  const auto step = sim::OneStep();
  sim::SerialLine* line = Native{handle}.Find();
  if (line == nullptr || !line->open) return false;
  line->open = false;
  if (line->device != nullptr) line->device->HangUp();
  return true;
}

void SerialPort::SetBaud(int32_t baud) {
  const auto step = sim::OneStep();
  native_->Line().baud = baud;
}

int32_t SerialPort::Baud() const {
  const auto step = sim::OneStep();
  return native_->Line().baud;
}

void SerialPort::Write(ByteView bytes) {
  const auto step = sim::OneStep();
  sim::SerialLine& line = native_->Line();
  if (line.writes_fail) throw std::runtime_error("Cannot write to the port");
  for (const uint8_t byte : bytes) {
    line.sent.push_back(byte);
    if (line.device != nullptr) line.replies.Send(line.device->Receive(byte, line.baud));
  }
}

void SerialPort::AwaitSent() noexcept {}

Bytes SerialPort::Read(size_t most, Duration timeout) {
  const auto step = sim::OneStep();
  sim::SerialLine& line = native_->Line();
  if (line.reads_fail) throw std::runtime_error("Cannot read from the port");
  line.timeouts = WaitingFor(timeout);
  return line.replies.Take(most, timeout);
}

void SerialPort::Purge() noexcept {
  const auto step = sim::OneStep();
  if (sim::SerialLine* line = native_->Find()) line->replies.DropArrived();
}

void SerialPort::SetTimeouts(const Timeouts& timeouts) noexcept {
  const auto step = sim::OneStep();
  if (sim::SerialLine* line = native_->Find(); line != nullptr && line->open) {
    line->timeouts = timeouts;
  }
}

void SerialPort::SetEvents(Events events) {
  const auto step = sim::OneStep();
  native_->Line().events = events;
}

}  // namespace vorn::platform
