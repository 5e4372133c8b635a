#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "platform/UsbDevice.h"
#include "simulator/Cable.h"

namespace vorn::sim {

// Something on the USB. Natively it is plugged into UsbSockets(); under Wine it serves a pipe.
class UsbFunction {
 public:
  virtual ~UsbFunction() = default;

  // What the computer wrote in one call.
  virtual Reply Receive(ByteView message) = 0;

  // The computer has closed the device.
  virtual void HangUp() {}
};

// Of input and output reports alike, with their id.
constexpr size_t kHidReportLength = 65;

struct UsbSocket {
  UsbFunction* device = nullptr;  // Null for one that never answers.
  platform::DeviceClass device_class = platform::DeviceClass::kUsb;
  bool reads_wait = false;  // Whether a read waits for a reply, as that of a HID device does.
  bool open = false;
  bool broken = false;      // Every call on the open device fails.
  std::vector<Bytes> sent;  // Everything that the computer has written.
  Cable replies;
};

// The devices of the simulated computer by path.
std::map<std::string, UsbSocket>& UsbSockets();

}  // namespace vorn::sim
