#include "touchcard/MultiKey.h"

namespace vorn::touchcard {
namespace {

constexpr uint8_t kSkipRom = 0xCC;
constexpr uint8_t kReadSubKey = 0x66;
constexpr uint8_t kWriteSubKey = 0x99;
constexpr uint8_t kWritePassword = 0x5A;
constexpr uint8_t kReadScratchpad = 0x69;
constexpr uint8_t kWriteScratchpad = 0x96;

constexpr int kScratchpadAddress = 0xC0;
constexpr int SubKeyAddress(int number) { return (number - kFirstSubKey) * 0x40; }
constexpr int DataAddress(int number) { return SubKeyAddress(number) + 0x10; }

void SendCommand(OneWire& bus, uint8_t command, int address) {
  bus.Send({command, LowByte(address), LowByte(~address)});
}

// The device names the subkey and then asks for its password.
std::string OpenData(OneWire& bus, uint8_t command, int number, std::string_view password) {
  SendCommand(bus, command, DataAddress(number));
  std::string identifier = bus.ReceiveText(kIdentifierSize);
  bus.Send(password);
  return identifier;
}

}  // namespace

SubKey ReadSubKey(OneWire& bus, int number, std::string_view password) {
  return {OpenData(bus, kReadSubKey, number, password), bus.ReceiveText(kRecordSize)};
}

std::string WriteSubKey(OneWire& bus, int number, std::string_view password,
                        std::string_view data) {
  std::string identifier = OpenData(bus, kWriteSubKey, number, password);
  bus.Send(data);
  return identifier;
}

void SetSubKey(OneWire& bus, int number, std::string_view identifier, std::string_view password) {
  SendCommand(bus, kWritePassword, SubKeyAddress(number));
  bus.Send(bus.ReceiveText(kIdentifierSize));
  bus.Send(identifier);
  bus.Send(password);
}

std::string ReadOpenScratchpad(OneWire& bus) {
  bus.Send({kSkipRom});
  SendCommand(bus, kReadScratchpad, kScratchpadAddress);
  return bus.ReceiveText(kScratchpadSize);
}

void WriteOpenScratchpad(OneWire& bus, std::string_view text) {
  bus.Send({kSkipRom});
  SendCommand(bus, kWriteScratchpad, kScratchpadAddress);
  bus.Send(text);
}

}  // namespace vorn::touchcard
