// The commands of the DS1991 MultiKey iButton. Identifiers, passwords and data are card texts of
// exactly the size of their place.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "touchcard/OneWire.h"

namespace vorn::touchcard {

constexpr int kFirstSubKey = 1;
constexpr int kLastSubKey = 3;
constexpr size_t kIdentifierSize = 8;
constexpr size_t kRecordSize = 48;
constexpr size_t kScratchpadSize = 64;

struct SubKey {
  std::string identifier;
  std::string data;
};

// These follow a ROM read. Under a wrong password the device gives noise and ignores a write, and
// tells of neither. A write gives the identifier.
SubKey ReadSubKey(OneWire& bus, int number, std::string_view password);
std::string WriteSubKey(OneWire& bus, int number, std::string_view password, std::string_view data);

// Needs no old password, and so erases the subkey's data.
void SetSubKey(OneWire& bus, int number, std::string_view identifier, std::string_view password);

// These follow a reset.
std::string ReadOpenScratchpad(OneWire& bus);
void WriteOpenScratchpad(OneWire& bus, std::string_view text);

}  // namespace vorn::touchcard
