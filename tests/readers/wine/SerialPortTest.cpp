#include <windows.h>

#include "platform/Clock.h"
#include "platform/SerialPort.h"
#include "platform/win32/Handle.h"
#include "tests/support/Support.h"
#include "tests/support/wine/NullModem.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;
using platform::SerialPort;

TEST(SerialPort, CarriesEveryByteValueAtTheSpeedThatWasSet) {
  struct EchoAt19200 : sim::SerialDevice {
    sim::Reply Receive(uint8_t byte, int32_t baud) override {
      return {baud == 19200 ? Bytes{byte} : Bytes{}};
    }
  } device;
  const NullModem cable(device);
  SerialPort port(NullModem::kPort, 1200, SerialPort::Signals::kDtrOnly);
  port.Write(Hex("01"));
  port.AwaitSent();
  EXPECT_EQ(port.Read(1, 500ms), Bytes{});

  port.SetBaud(19200);
  for (int value = 0; value < 256; ++value) {
    port.Write(Bytes{LowByte(value)});
    ASSERT_EQ(port.Read(16, 5s), Bytes{LowByte(value)});
  }
  EXPECT_THROW(SerialPort(99, 1200, SerialPort::Signals::kAsFound), std::runtime_error);
}

// A call that goes astray must fail at once, and never reach a device of the machine: its first
// serial port may be its console. Only the port is opened, and its line is left as it was.
TEST(SerialPort, NoneButTheTestsOwnLeadsAnywhere) {
  const platform::Duration begun = platform::Elapsed();
  for (int32_t number = 1; number <= 32; ++number) {
    if (number == NullModem::kPort || number == NullModem::kFarPort) continue;
    const std::wstring name = LR"(\\.\COM)" + std::to_wstring(number);
    const platform::Handle port(CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                            OPEN_EXISTING, 0, nullptr));
    DCB line{};
    line.DCBlength = sizeof line;
    EXPECT_FALSE(port && GetCommState(port.Get(), &line)) << "COM" << number;
  }
  EXPECT_LT(platform::Elapsed() - begun, 1s);
}

}  // namespace
}  // namespace vorn::test
