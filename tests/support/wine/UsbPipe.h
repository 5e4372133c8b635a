#pragma once

#include <thread>

#include "platform/UsbDevice.h"
#include "platform/win32/Handle.h"
#include "simulator/UsbBus.h"

namespace vorn::test {

// The paths that the tests' own setupapi.dll gives for the card library's two readers.
constexpr char kUsbPipe[] = R"(\\.\pipe\usb#vid_0471&pid_0551)";
constexpr char kHidPipe[] = R"(\\.\pipe\hid#vid_5131&pid_2007)";

// Serves a simulated reader on its pipe, for one opening. The reader runs on a thread of its own:
// look at it only between calls.
class UsbPipe {
 public:
  UsbPipe(platform::DeviceClass device_class, sim::UsbFunction& device);
  ~UsbPipe();

 private:
  const char* path_;
  platform::Handle pipe_;
  std::jthread server_;
};

}  // namespace vorn::test
