#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace vorn {

// A settings file, read as Windows reads one: names in any case, a section given twice read as one,
// the first of two equal keys in it wins, and blanks and a pair of quotes around a value are
// dropped. The file is GBK unless a byte order mark says that an editor saved it as UTF-8 or
// UTF-16 (either byte order); names and values here are UTF-8.
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view content);

  // A file that is missing or cannot be read has no keys.
  static IniFile Load(const std::string& path);
  static IniFile LoadFromHostFolder(std::string_view name);

  std::optional<std::string> Find(std::string_view section, std::string_view key) const;

  // Whether the section gives the key more than once, also under headers of its own.
  bool Repeats(std::string_view section, std::string_view key) const;
  std::string ReadText(std::string_view section, std::string_view key,
                       std::string_view fallback) const;

  // The fallback also stands in for a value that is not a number.
  int32_t ReadInteger(std::string_view section, std::string_view key, int32_t fallback) const;

 private:
  using Name = std::pair<std::string, std::string>;
  std::map<Name, std::string> values_;
  std::set<Name> repeated_;
};

}  // namespace vorn
