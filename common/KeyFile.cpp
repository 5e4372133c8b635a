#include "common/KeyFile.h"

#include <optional>
#include <utility>

#include "platform/Files.h"

namespace vorn {

KeyFile::KeyFile(std::string_view section) : section_(section) {
  try {
    file_ = IniFile(platform::LoadFile(platform::HostFilePath("CardKeys.ini")).value_or(""));
  } catch (const std::runtime_error&) {
    throw MalformedKey("the file");
  }
}

std::string KeyFile::ReadText(std::string_view name) const {
  std::optional<std::string> text = file_.Find(section_, name);
  if (!text || file_.Repeats(section_, name)) throw MalformedKey(name);
  return std::move(*text);
}

void KeyFile::ReadInto(ByteSpan bytes, std::string_view name) const {
  std::string digits = ReadText(name);
  std::erase(digits, ' ');
  const auto value = FromHex(digits);
  if (!value || value->size() != bytes.size()) throw MalformedKey(name);
  CopyBytes(*value, bytes);
}

}  // namespace vorn
