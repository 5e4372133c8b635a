#include "tests/support/Support.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <stdexcept>

#include "common/Text.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "settings/SampleKeys.h"
#include "simulator/Machine.h"

namespace vorn::test {

Bytes Hex(std::string_view text) {
  std::string digits(text);
  std::erase(digits, ' ');
  return FromHex(digits).value();
}

std::string Dump(ByteView bytes) {
  std::string text;
  for (const uint8_t& byte : bytes) text.append(text.empty() ? "" : " ").append(ToHex({&byte, 1}));
  return text;
}

std::string Dump(ByteView bytes, size_t first, size_t count) {
  return Dump(Slice(bytes, first, count));
}

void Poke(ByteSpan bytes, size_t at, std::string_view text) { CopyBytes(Hex(text), bytes, at); }

void SaveSettings(std::string_view file_name, std::string_view content) {
  platform::SaveFile(platform::HostFilePath(file_name), platform::ToGbk(content));
}

void RemoveSettings(std::string_view file_name) {
#ifdef _WIN32
  std::remove(platform::HostFilePath(file_name).c_str());
#else
  sim::Machine().files.erase(platform::HostFilePath(file_name));
#endif
}

const std::string& SampleKeys() {
  static const std::string sample(kSampleKeys);
  return sample;
}

namespace {

// Where the line of a key lies in a key file, from its first character to the line's end.
struct KeyLine {
  size_t at;
  size_t end;
};

KeyLine FindKeyLine(std::string_view file, std::string_view section, std::string_view key) {
  const std::string text = ToUpper(file);
  const size_t header = text.find("\n[" + ToUpper(section) + "]\n");
  const size_t next = text.find("\n[", header + 1);
  const size_t at = text.find("\n" + ToUpper(key) + '=', header);
  if (header == std::string::npos || at == std::string::npos || at > next) {
    throw std::logic_error("The sample holds no " + std::string(key) + " in " +
                           std::string(section));
  }
  return {at + 1, std::min(text.find('\n', at + 1), text.size())};
}

}  // namespace

void SaveKeys(std::string_view changes) {
  std::string keys = SampleKeys();
  std::string section;
  for (size_t start = 0; start < changes.size();) {
    const size_t end = std::min(changes.find('\n', start), changes.size());
    const std::string_view line = Trim(changes.substr(start, end - start));
    start = end + 1;
    const size_t equals = line.find('=');
    if (line.starts_with('[')) {
      section = line.substr(1, line.find(']') - 1);
    } else if (equals != std::string_view::npos) {
      const auto [at, line_end] = FindKeyLine(keys, section, Trim(line.substr(0, equals)));
      keys.replace(at, line_end - at, line);
    }
  }
  SaveSettings("CardKeys.ini", keys);
}

std::vector<UnusableKeys> WaysToMiss(std::string_view section, std::string_view key) {
  const std::string& sample = SampleKeys();
  const auto [at, end] = FindKeyLine(sample, section, key);
  const std::string line = sample.substr(at, end - at);
  const std::string without = sample.substr(0, at - 1) + sample.substr(end);
  // The key's name without its third letter, as PaswordSeed for PasswordSeed.
  std::string misspelt = line;
  misspelt.erase(2, 1);
  // Any section of the sample but the key's own.
  const std::string other = ToUpper(section) == "KELDLL" ? "[kestcard]" : "[keldll]";
  const size_t other_at = without.find(other);
  return {
      {"left out", without},
      {"misspelt", sample.substr(0, at) + misspelt + sample.substr(end)},
      {"in another section",
       without.substr(0, other_at) + other + '\n' + line + without.substr(other_at + other.size())},
      {"in a file that is missing", std::nullopt},
  };
}

std::vector<UnusableKeys> WaysToRepeat(std::string_view section, std::string_view key,
                                       std::string_view value) {
  const std::string& sample = SampleKeys();
  const size_t at = FindKeyLine(sample, section, key).at;
  const size_t next_line = sample.find('\n', at) + 1;
  const std::string line = std::string(key) + '=' + std::string(value) + '\n';
  const std::string own_section = '[' + std::string(section) + "]\n" + line;
  return {
      {"given twice, the other first", sample.substr(0, at) + line + sample.substr(at)},
      {"given twice, the other next",
       sample.substr(0, next_line) + line + sample.substr(next_line)},
      {"given twice, the other under a header above", own_section + sample},
      {"given twice, the other under a header below", sample + '\n' + own_section},
  };
}

std::vector<UnusableKeys> WaysToRefuse(std::string_view section, std::string_view key,
                                       std::string_view value) {
  std::vector<UnusableKeys> ways = WaysToMiss(section, key);
  std::ranges::move(WaysToRepeat(section, key, value), std::back_inserter(ways));
  return ways;
}

void SaveKeyFile(const std::optional<std::string>& file) {
  if (file) {
    SaveSettings("CardKeys.ini", *file);
  } else {
    RemoveSettings("CardKeys.ini");
  }
}

}  // namespace vorn::test
