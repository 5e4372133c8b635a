#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "common/Bytes.h"
#include "common/IniFile.h"

namespace vorn {

// Names the key, and never gives its value.
class MalformedKey : public std::runtime_error {
 public:
  explicit MalformedKey(std::string_view name)
      : std::runtime_error("CardKeys.ini: cannot use " + std::string(name)) {}
};

// One section of CardKeys.ini, which holds the values that must equal what the meters hold. No
// value is built in: reading a key that the section does not hold throws as a malformed one does,
// and so does one that it gives twice, since no copy can be known to be the utility's. A missing
// file holds no key, so each read names the key that it wanted; a file that is there but cannot be
// read throws here already. Any value but the utility's own could present a wrong password and
// lock the card, or give cards a code that anyone with the package can derive.
class KeyFile {
 public:
  explicit KeyFile(std::string_view section);

  // Exactly `Size` bytes, written as hexadecimal digits. Blanks between them are allowed.
  template <size_t Size>
  std::array<uint8_t, Size> ReadBytes(std::string_view name) const {
    std::array<uint8_t, Size> bytes{};
    ReadInto(bytes, name);
    return bytes;
  }

  std::string ReadText(std::string_view name) const;

 private:
  void ReadInto(ByteSpan bytes, std::string_view name) const;

  std::string section_;
  IniFile file_;
};

}  // namespace vorn
