// One framed request to the reader, and its one framed reply.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "common/Bytes.h"
#include "platform/SerialPort.h"

namespace vorn::tagrd {

enum class Command : uint8_t {
  kReset = 0x00,
  kWake = 0x10,
  kReadEight = 0x11,
  kRead = 0x12,
  kWrite = 0x13,
  kReadWithPassword = 0x14,
  kWriteWithPassword = 0x15,
  kReadStore = 0x20,
  kWriteStore = 0x21,
  kBeep = 0xF0,
  kVersion = 0xFD,
};

// The pieces that follow the command, in the order of the frame.
using Parameters = std::initializer_list<ByteView>;

// Sets a port just opened up as the host that holds it expects to find it between commands.
void SetUpForHost(platform::SerialPort& port);

// Fills `data` from the start of the reply's data. Otherwise it leaves `data` alone, and refuses
// with a TagResult or the reader's negated status. Either way it leaves the host's time-outs.
void Exchange(platform::SerialPort& port, Command command, Parameters parameters, ByteSpan data);

}  // namespace vorn::tagrd
