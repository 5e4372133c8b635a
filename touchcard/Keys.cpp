#include "touchcard/Keys.h"

#include <algorithm>

#include "common/KeyFile.h"
#include "common/Text.h"
#include "platform/CodePage.h"
#include "touchcard/CardText.h"

namespace vorn::touchcard {
namespace {

std::u16string ReadKey(std::string_view name) {
  return platform::ToUtf16(KeyFile("Tessmeter").ReadText(name));
}

std::string ReadCardKey(std::string_view name) {
  const std::u16string key = ReadKey(name);
  if (key.size() != 8 || std::ranges::max(key) > 0xFF) throw MalformedKey(name);
  return {key.begin(), key.end()};
}

}  // namespace

std::string ConfiguredSystemCode() {
  std::string code = ReadCardKey("SystemCode");
  if (!IsDigits(code)) throw MalformedKey("SystemCode");
  return code;
}

std::string DefaultCardPassword() { return ReadCardKey("CardPassword"); }

std::string MaskKey() { return ReadCardKey("MaskKey"); }

std::u16string StringKey() {
  std::u16string key = ReadKey("StringKey");
  if (key.empty()) throw MalformedKey("StringKey");
  return key;
}

std::u16string StringKeyPrefix() {
  std::u16string prefix = ReadKey("StringKeyPrefix");
  if (prefix.size() != 5) throw MalformedKey("StringKeyPrefix");
  return prefix;
}

std::string PasswordText(std::string_view password) {
  const std::string text = ToCardText(password);
  if (text.size() < kPasswordSize) throw InvalidArgument();
  return text.substr(0, kPasswordSize);
}

}  // namespace vorn::touchcard
