#include "tests/support/wine/NullModem.h"

#include <windows.h>

#include <memory>

#include "platform/SerialPort.h"
#include "platform/win32/Handle.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;
using platform::SerialPort;

// A pseudo-terminal carries bytes at any speed, so the device is told what the near end is set to.
// Unlike Windows, Wine lets that port be opened a second time.
platform::Handle OpenNearEnd() {
  return platform::Handle(CreateFileW(LR"(\\.\COM11)", GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                      nullptr));
}

void Serve(const std::stop_token& stop, std::unique_ptr<SerialPort> port,
           sim::SerialDevice* device) {
  const platform::Handle near_end = OpenNearEnd();
  while (!stop.stop_requested()) {
    for (const uint8_t byte : port->Read(256, 200ms)) {
      DCB state{};
      GetCommState(near_end.Get(), &state);
      const sim::Reply reply = device->Receive(byte, static_cast<int32_t>(state.BaudRate));
      platform::Sleep(reply.delay);
      if (!reply.bytes.empty()) port->Write(reply.bytes);
    }
  }
}

}  // namespace

NullModem::NullModem(sim::SerialDevice& device)
    : far_end_(Serve, std::make_unique<SerialPort>(kFarPort, 9600, SerialPort::Signals::kAsFound),
               &device) {}

}  // namespace vorn::test
