#include "tests/support/Support.h"

#include "platform/CodePage.h"
#include "platform/Files.h"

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

}  // namespace vorn::test
