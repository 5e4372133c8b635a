#include "touchcard/Keys.h"

#include <algorithm>

#include "common/KeyFile.h"
#include "common/Text.h"
#include "platform/CodePage.h"
#include "touchcard/CardText.h"

namespace vorn::touchcard {
namespace {

std::u16string ReadKey(std::string_view name, std::string_view default_text) {
  return platform::ToUtf16(KeyFile("Tessmeter").ReadText(name, default_text));
}

std::string ReadCardKey(std::string_view name, std::string_view default_text) {
  const std::u16string key = ReadKey(name, default_text);
  if (key.size() != 8 || std::ranges::max(key) > 0xFF) throw MalformedKey(name);
  return {key.begin(), key.end()};
}

}  // namespace

std::string ConfiguredSystemCode() {
  std::string code = ReadCardKey("SystemCode", "10000001");
  if (!IsDigits(code)) throw MalformedKey("SystemCode");
  return code;
}

std::string DefaultCardPassword() { return ReadCardKey("CardPassword", "qmrwb-53"); }

std::string MaskKey() { return ReadCardKey("MaskKey", "TessMask"); }

std::u16string StringKey() {
  std::u16string key = ReadKey("StringKey", "bron internal wedge");
  if (key.empty()) throw MalformedKey("StringKey");
  return key;
}

std::u16string StringKeyPrefix() {
  std::u16string prefix = ReadKey("StringKeyPrefix", "vekto");
  if (prefix.size() != 5) throw MalformedKey("StringKeyPrefix");
  return prefix;
}

std::string PasswordText(std::string_view password) {
  const std::string text = ToCardText(password);
  if (text.size() < kPasswordSize) throw InvalidArgument();
  return text.substr(0, kPasswordSize);
}

}  // namespace vorn::touchcard
