#include "platform/SerialPort.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/win32/Handle.h"
#include "platform/win32/Timeout.h"

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kQueueSize = 2124;
constexpr Duration kWriteTimeout = 200ms;

void Check(bool succeeded) {
  if (!succeeded) throw std::runtime_error("The serial port failed");
}

DCB LineState(HANDLE port) {
  DCB state{};
  state.DCBlength = sizeof state;
  Check(GetCommState(port, &state));
  return state;
}

void UseDtrOnly(DCB& state) {
  state.fDtrControl = DTR_CONTROL_ENABLE;
  state.fRtsControl = RTS_CONTROL_DISABLE;
  state.fOutxCtsFlow = state.fOutxDsrFlow = state.fDsrSensitivity = FALSE;
  state.fNull = state.fErrorChar = state.fAbortOnError = FALSE;
}

size_t ReadInto(HANDLE port, ByteSpan bytes) {
  DWORD count = 0;
  Check(ReadFile(port, bytes.data(), bytes.size(), &count, nullptr));
  return count;
}

// A total time-out of 0 would mean none; an interval of MAXDWORD makes it mean "at once".
void SetReadTimeout(HANDLE port, DWORD milliseconds) {
  COMMTIMEOUTS timeouts{.ReadIntervalTimeout = milliseconds == 0 ? MAXDWORD : 0,
                        .ReadTotalTimeoutMultiplier = 0,
                        .ReadTotalTimeoutConstant = milliseconds,
                        .WriteTotalTimeoutMultiplier = 0,
                        .WriteTotalTimeoutConstant = ToMilliseconds(kWriteTimeout)};
  SetCommTimeouts(port, &timeouts);
}

}  // namespace

struct SerialPort::Native {
  Handle port;
  // Setting it costs a call to the driver, so only changes are made.
  std::optional<DWORD> read_timeout;
};

SerialPort::SerialPort(int32_t number, int32_t baud, Signals signals)
    : native_(std::make_unique<Native>()) {
  // Ports above COM9 have no name outside the device namespace.
  const std::wstring name = LR"(\\.\COM)" + std::to_wstring(number);
  native_->port = Handle(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, 0, nullptr));
  HANDLE port = native_->port.Get();
  Check(port != nullptr);
  SetupComm(port, kQueueSize, kQueueSize);
  SetReadTimeout(port, native_->read_timeout.emplace(0));

  DCB state = LineState(port);
  state.BaudRate = baud;
  state.ByteSize = 8;
  state.Parity = NOPARITY;
  state.StopBits = ONESTOPBIT;
  state.fOutX = state.fInX = FALSE;
  if (signals == Signals::kDtrOnly) UseDtrOnly(state);
  Check(SetCommState(port, &state));
  Purge();
}

SerialPort::SerialPort(std::unique_ptr<Native> native)
    : native_(std::move(native)), closes_(false) {}

SerialPort::~SerialPort() {
  if (!closes_) native_->port.Release();
}

int32_t SerialPort::Release() {
  closes_ = false;
  return HandleToLong(native_->port.Get());
}

SerialPort SerialPort::Borrow(int32_t handle) {
  auto native = std::make_unique<Native>();
  native->port = Handle(LongToHandle(handle));
  return SerialPort(std::move(native));
}

bool SerialPort::Close(int32_t handle) { return CloseHandle(LongToHandle(handle)) != FALSE; }

void SerialPort::SetBaud(int32_t baud) {
  DCB state = LineState(native_->port.Get());
  state.BaudRate = baud;
  Check(SetCommState(native_->port.Get(), &state));
}

int32_t SerialPort::Baud() const {
  return static_cast<int32_t>(LineState(native_->port.Get()).BaudRate);
}

void SerialPort::Write(ByteView bytes) {
  DWORD written = 0;
  Check(WriteFile(native_->port.Get(), bytes.data(), bytes.size(), &written, nullptr) &&
        written == bytes.size());
}

// The queue is asked, because a wait for EV_TXEMPTY can miss its event and then never ends.
void SerialPort::AwaitSent() noexcept {
  const Duration deadline = Elapsed() + kWriteTimeout;
  COMSTAT status{};
  while (ClearCommError(native_->port.Get(), nullptr, &status) && status.cbOutQue > 0 &&
         Elapsed() < deadline) {
    Sleep(1ms);
  }
}

Bytes SerialPort::Read(size_t most, Duration timeout) {
  HANDLE port = native_->port.Get();
  if (const DWORD wanted = ToMilliseconds(timeout); wanted != native_->read_timeout) {
    SetReadTimeout(port, native_->read_timeout.emplace(wanted));
  }
  // A longer read would wait until its buffer is full, so only that byte is waited for.
  Bytes bytes(most);
  size_t count = ReadInto(port, Slice(bytes, 0, 1));
  COMSTAT status{};
  if (count == 1 && most > 1 && ClearCommError(port, nullptr, &status) && status.cbInQue > 0) {
    count += ReadInto(port, Slice(bytes, 1, std::min<size_t>(most - 1, status.cbInQue)));
  }
  bytes.resize(count);
  return bytes;
}

void SerialPort::Purge() noexcept {
  PurgeComm(native_->port.Get(), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

void SerialPort::SetTimeouts(const Timeouts& timeouts) noexcept {
  COMMTIMEOUTS native{.ReadIntervalTimeout = ToMilliseconds(timeouts.read_interval),
                      .ReadTotalTimeoutMultiplier = ToMilliseconds(timeouts.read_per_byte),
                      .ReadTotalTimeoutConstant = ToMilliseconds(timeouts.read_constant),
                      .WriteTotalTimeoutMultiplier = ToMilliseconds(timeouts.write_per_byte),
                      .WriteTotalTimeoutConstant = ToMilliseconds(timeouts.write_constant)};
  SetCommTimeouts(native_->port.Get(), &native);
  // The next Read() sets its own again.
  native_->read_timeout.reset();
}

void SerialPort::SetEvents(Events events) {
  Check(SetCommMask(native_->port.Get(), events == Events::kTransmitEmpty ? EV_TXEMPTY : 0));
}

}  // namespace vorn::platform
