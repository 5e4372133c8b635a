#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/Bytes.h"
#include "platform/Clock.h"

namespace vorn::platform {

// An open serial port: eight data bits, no parity, one stop bit, no XON/XOFF. Whatever fails
// throws std::runtime_error.
class SerialPort {
 public:
  enum class Signals {
    kAsFound,
    kDtrOnly,  // DTR is on, RTS is off, and neither side holds the other up.
  };

  // The time-outs that the port keeps for reads and writes, as the serial driver counts them.
  struct Timeouts {
    Duration read_interval{};
    Duration read_per_byte{};
    Duration read_constant{};
    Duration write_per_byte{};
    Duration write_constant{};

    bool operator==(const Timeouts&) const = default;
  };

  // The events that a wait for the port's events ends on.
  enum class Events {
    kNone,
    kTransmitEmpty,  // The last byte of the transmit queue has been sent.
  };

  // COM1 has the number 1. Both queues start empty.
  SerialPort(int32_t number, int32_t baud, Signals signals);
  ~SerialPort();
  SerialPort(const SerialPort&) = delete;
  SerialPort& operator=(const SerialPort&) = delete;

  // For a library whose host holds the open port between calls. Release() leaves the port open
  // beyond this object's life and gives its handle, Borrow() uses it, and Close() ends it.
  int32_t Release();
  static SerialPort Borrow(int32_t handle);
  static bool Close(int32_t handle);

  void SetBaud(int32_t baud);
  int32_t Baud() const;

  void Write(ByteView bytes);

  // Waits, for a short time at most, until what was written has left the transmit queue.
  void AwaitSent() noexcept;

  // Up to `most` of the bytes that have arrived, as soon as there is one. Empty after the time-out.
  Bytes Read(size_t most, Duration timeout);

  // Empties both queues.
  void Purge() noexcept;

  // For a host that reads or waits on the port itself, between our calls. Read() sets time-outs
  // of its own, so these last until the next one. A port that refuses them keeps what it had.
  void SetTimeouts(const Timeouts& timeouts) noexcept;
  void SetEvents(Events events);

 private:
  struct Native;
  explicit SerialPort(std::unique_ptr<Native> native);

  std::unique_ptr<Native> native_;
  bool closes_ = true;
};

}  // namespace vorn::platform
