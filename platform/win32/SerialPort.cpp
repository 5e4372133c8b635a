#include "platform/SerialPort.h"

#include <windows.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "common/Refusal.h"
#include "platform/win32/Handle.h"
#include "platform/win32/Overlapped.h"

namespace vorn::platform {
namespace {

using namespace std::chrono_literals;

constexpr DWORD kQueueSize = 2124;
constexpr Duration kWriteTimeout = 200ms;

// The driver keeps the time-outs. A request is cancelled only when it overruns them by this much.
constexpr Duration kDriverGrace = 500ms;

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

// With these values a read ends at its first byte, and not when its buffer is full.
void SetReadTimeout(HANDLE port, DWORD milliseconds) {
  COMMTIMEOUTS timeouts{.ReadIntervalTimeout = MAXDWORD,
                        .ReadTotalTimeoutMultiplier = milliseconds == 0 ? 0 : MAXDWORD,
                        .ReadTotalTimeoutConstant = milliseconds,
                        .WriteTotalTimeoutMultiplier = 0,
                        .WriteTotalTimeoutConstant = ToMilliseconds(kWriteTimeout)};
  SetCommTimeouts(port, &timeouts);
}

}  // namespace

struct SerialPort::Native {
  Handle port;
  DWORD read_timeout = 0;  // Setting it costs a call to the driver, so only changes are made.
};

SerialPort::SerialPort(int32_t number, int32_t baud, Signals signals)
    : native_(std::make_unique<Native>()) {
  // Ports above COM9 have no name outside the device namespace.
  const std::wstring name = LR"(\\.\COM)" + std::to_wstring(number);
  native_->port = Handle(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                     OPEN_EXISTING, FILE_FLAG_OVERLAPPED, nullptr));
  HANDLE port = native_->port.Get();
  Check(port != nullptr);
  SetupComm(port, kQueueSize, kQueueSize);
  SetReadTimeout(port, native_->read_timeout);

  DCB state = LineState(port);
  state.BaudRate = baud;
  state.ByteSize = 8;
  state.Parity = NOPARITY;
  state.StopBits = ONESTOPBIT;
  state.fOutX = state.fInX = FALSE;
  if (signals == Signals::kDtrOnly) UseDtrOnly(state);
  Check(SetCommState(port, &state) && SetCommMask(port, EV_TXEMPTY));
  Purge();
}

SerialPort::~SerialPort() = default;

void SerialPort::SetBaud(int32_t baud) {
  DCB state = LineState(native_->port.Get());
  state.BaudRate = baud;
  Check(SetCommState(native_->port.Get(), &state));
}

void SerialPort::Write(ByteView bytes) {
  HANDLE port = native_->port.Get();
  Overlapped request(port);
  Check(request.Finish(WriteFile(port, bytes.data(), bytes.size(), nullptr, request.Get()),
                       kWriteTimeout + kDriverGrace) == bytes.size());
}

void SerialPort::AwaitSent() noexcept {
  Guarded(0, [port = native_->port.Get()] {
    DWORD events = 0;
    Overlapped request(port);
    request.Finish(WaitCommEvent(port, &events, request.Get()), kWriteTimeout);
    return 0;
  });
}

Bytes SerialPort::Read(size_t most, Duration timeout) {
  HANDLE port = native_->port.Get();
  if (const DWORD wanted = ToMilliseconds(timeout); wanted != native_->read_timeout) {
    SetReadTimeout(port, native_->read_timeout = wanted);
  }
  Bytes bytes(most);
  Overlapped request(port);
  const std::optional<DWORD> count = request.Finish(
      ReadFile(port, bytes.data(), most, nullptr, request.Get()), timeout + kDriverGrace);
  Check(count.has_value());
  bytes.resize(count.value_or(0));
  return bytes;
}

void SerialPort::Purge() noexcept {
  PurgeComm(native_->port.Get(), PURGE_TXABORT | PURGE_RXABORT | PURGE_TXCLEAR | PURGE_RXCLEAR);
}

}  // namespace vorn::platform
