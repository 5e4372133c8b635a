#include "platform/SerialPort.h"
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

}  // namespace
}  // namespace vorn::test
