#include "common/IniFile.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "common/Bytes.h"
#include "common/Fields.h"
#include "common/Text.h"
#include "platform/CodePage.h"
#include "platform/Files.h"

namespace vorn {
namespace {

std::string Decode(std::string_view content) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  constexpr std::string_view kUtf16LowFirst = "\xFF\xFE";
  constexpr std::string_view kUtf16HighFirst = "\xFE\xFF";
  if (content.starts_with(kUtf8Mark)) return std::string(content.substr(kUtf8Mark.size()));
  const bool low_first = content.starts_with(kUtf16LowFirst);
  if (!low_first && !content.starts_with(kUtf16HighFirst)) return platform::FromGbk(content);

  const ByteView bytes = AsBytes(content);
  std::u16string units;
  for (size_t at = kUtf16LowFirst.size(); at + 1 < bytes.size(); at += 2) {
    units += static_cast<char16_t>(low_first ? Le16{at}.Get(bytes) : Be16{at}.Get(bytes));
  }
  return platform::FromUtf16(units);
}

std::string_view Unquote(std::string_view value) {
  const bool quoted =
      value.size() >= 2 && value.front() == value.back() && (value[0] == '"' || value[0] == '\'');
  return quoted ? value.substr(1, value.size() - 2) : value;
}

}  // namespace

IniFile::IniFile(std::string_view content) {
  const std::string text = Decode(content);
  std::string section;
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find_first_of("\r\n", start), text.size());
    const std::string_view line = Trim(Substring(text, start, end - start));
    start = end + 1;

    const size_t equals = line.find('=');
    if (line.starts_with('[')) {
      section = ToUpper(Trim(line.substr(1, line.find(']') - 1)));
    } else if (!line.starts_with(';') && equals != std::string_view::npos) {
      Name name{section, ToUpper(Trim(line.substr(0, equals)))};
      if (!values_.try_emplace(name, Unquote(Trim(line.substr(equals + 1)))).second) {
        repeated_.insert(std::move(name));
      }
    }
  }
}

IniFile IniFile::Load(const std::string& path) {
  try {
    return IniFile(platform::LoadFile(path).value_or(""));
  } catch (const std::runtime_error&) {
    return {};
  }
}

IniFile IniFile::LoadFromHostFolder(std::string_view name) {
  return Load(platform::HostFilePath(name));
}

std::optional<std::string> IniFile::Find(std::string_view section, std::string_view key) const {
  const auto found = values_.find({ToUpper(section), ToUpper(key)});
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

bool IniFile::Repeats(std::string_view section, std::string_view key) const {
  return repeated_.contains({ToUpper(section), ToUpper(key)});
}

std::string IniFile::ReadText(std::string_view section, std::string_view key,
                              std::string_view fallback) const {
  return Find(section, key).value_or(std::string(fallback));
}

int32_t IniFile::ReadInteger(std::string_view section, std::string_view key,
                             int32_t fallback) const {
  return ParseInt32(ReadText(section, key, "")).value_or(fallback);
}

}  // namespace vorn
