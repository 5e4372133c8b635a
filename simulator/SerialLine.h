#pragma once

#include <cstdint>
#include <map>

#include "common/Bytes.h"
#include "platform/SerialPort.h"
#include "simulator/Cable.h"

namespace vorn::sim {

// Something on a serial port. Natively it is plugged into SerialLines(); under Wine a test puts it
// at the far end of a NullModem.
class SerialDevice {
 public:
  virtual ~SerialDevice() = default;

  // One byte from the computer, sent at this line speed.
  virtual Reply Receive(uint8_t byte, int32_t baud) = 0;

  // The computer has closed the port.
  virtual void HangUp() {}
};

struct SerialLine {
  SerialDevice* device = nullptr;  // Null for a port with nothing on it.
  bool open = false;
  int32_t baud = 0;
  bool writes_fail = false;
  bool reads_fail = false;
  // What the port keeps for whoever uses it next. Each read of ours sets time-outs of its own.
  platform::SerialPort::Timeouts timeouts;
  platform::SerialPort::Events events = platform::SerialPort::Events::kNone;
  Bytes sent;  // Everything that the computer has written.
  Cable replies;
};

// The serial ports of the simulated computer by number: SerialLines()[1].device = &reader.
std::map<int32_t, SerialLine>& SerialLines();

}  // namespace vorn::sim
