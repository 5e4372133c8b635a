#include "tests/support/Support.h"

#include <cstdio>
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

void SaveKeys(std::string_view changes) {
  SaveSettings("CardKeys.ini", std::string(changes) + "\n" + SampleKeys());
}

std::vector<MissingKey> WaysToMiss(std::string_view section, std::string_view key) {
  const std::string& sample = SampleKeys();
  const std::string line_start = "\n" + std::string(key) + '=';
  const size_t at = sample.find(line_start);
  const size_t end = sample.find('\n', at + 1);
  if (at == std::string::npos || end == std::string::npos) {
    throw std::logic_error("The sample holds no " + std::string(key));
  }
  const std::string line = sample.substr(at + 1, end - at - 1);
  const std::string without = sample.substr(0, at) + sample.substr(end);
  // The key's name without its third letter, as PaswordSeed for PasswordSeed.
  std::string misspelt = line;
  misspelt.erase(2, 1);
  // Any section of the sample but the key's own.
  const std::string other = ToUpper(section) == "KELDLL" ? "[kestcard]" : "[keldll]";
  const size_t other_at = without.find(other);
  return {
      {"left out", without},
      {"misspelt", sample.substr(0, at + 1) + misspelt + sample.substr(end)},
      {"in another section",
       without.substr(0, other_at) + other + '\n' + line + without.substr(other_at + other.size())},
      {"in a file that is missing", std::nullopt},
  };
}

void SaveKeyFile(const std::optional<std::string>& file) {
  if (file) {
    SaveSettings("CardKeys.ini", *file);
  } else {
    RemoveSettings("CardKeys.ini");
  }
}

}  // namespace vorn::test
