#include "common/KeyFile.h"

#include "platform/Files.h"

namespace vorn {

KeyFile::KeyFile(std::string_view section) : section_(section) {
  try {
    file_ = IniFile(platform::LoadFile(platform::HostFilePath("CardKeys.ini")).value_or(""));
  } catch (const std::runtime_error&) {
    throw MalformedKey("the file");
  }
}

std::string KeyFile::ReadText(std::string_view name, std::string_view default_text) const {
  return file_.ReadText(section_, name, default_text);
}

void KeyFile::ReadInto(ByteSpan bytes, std::string_view name, std::string_view default_hex) const {
  std::string digits = ReadText(name, default_hex);
  std::erase(digits, ' ');
  const auto value = FromHex(digits);
  if (!value || value->size() != bytes.size()) throw MalformedKey(name);
  CopyBytes(*value, bytes);
}

}  // namespace vorn
