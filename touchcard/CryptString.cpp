#include "touchcard/CryptString.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "common/Date.h"
#include "common/Text.h"
#include "platform/CodePage.h"
#include "platform/Random.h"
#include "touchcard/CardText.h"
#include "touchcard/Keys.h"

namespace vorn::touchcard {
namespace {

constexpr size_t kSaltSize = 10;
constexpr std::u16string_view kPasswordAlphabet = u"ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

// The sequence that a key determines. Stored cipher texts depend on every detail of it.
class KeyStream {
 public:
  explicit KeyStream(std::u16string_view key) { SeedRnd(key); }

  std::u16string XorWithRnd(std::u16string_view text) {
    std::u16string result(text);
    for (char16_t& code : result) code ^= static_cast<char16_t>(Next() * 128);
    return result;
  }

 private:
  void SeedRnd(std::u16string_view key) {
    Seed(Repeat(-1));
    for (const char16_t code : key) Seed(std::round(Repeat(-(Next() * code))));
  }

  // SplitMix64, as a fraction of 32 bits.
  double Next() {
    uint64_t z = state_ += 0x9E3779B97F4A7C15;
    z = (z ^ z >> 30) * 0xBF58476D1CE4E5B9;
    z = (z ^ z >> 27) * 0x94D049BB133111EB;
    return std::ldexp(static_cast<uint32_t>(z >> 32), -32);
  }

  double Repeat(double x) {
    state_ = std::bit_cast<uint64_t>(x);
    return Next();
  }

  // Added to what Repeat() left: a rounded fraction alone would allow only two sequences.
  void Seed(double n) { state_ += std::bit_cast<uint64_t>(n); }

  uint64_t state_ = 0;
};

std::u16string DeriveKey(const std::u16string& text) {
  const std::u16string prefix = StringKeyPrefix();
  const std::u16string mixed = KeyStream(text + prefix).XorWithRnd(text + prefix);
  return KeyStream(mixed).XorWithRnd(prefix);
}

std::u16string MakeSalt() {
  const std::u16string first = DeriveKey(platform::ToUtf16(FormatDateTime(Now())));
  return first + DeriveKey(first + StringKey());
}

std::u16string TextToHex(std::u16string_view text, std::string_view separator) {
  std::string hex;
  for (const char16_t code : text) {
    char digits[4];
    hex.append(digits, std::to_chars(digits, std::end(digits), uint16_t{code}, 16).ptr);
    hex.append(separator);
  }
  return platform::ToUtf16(ToUpper(hex));
}

std::u16string HexToText(std::u16string_view hex_form) {
  const std::string hex = platform::FromUtf16(hex_form);
  std::u16string text;
  for (size_t at = 0, end = 0; (end = hex.find('H', at)) != std::string::npos; at = end + 1) {
    uint16_t code = 0;
    const auto [stop, error] = std::from_chars(&hex[at], &hex[end], code, 16);
    if (error != std::errc() || stop != &hex[end]) throw InvalidArgument();
    text += static_cast<char16_t>(code);
  }
  return text;
}

}  // namespace

std::u16string CryptString::Encrypt(std::u16string_view TextString, bool ReHexStr) {
  if (TextString.empty()) return {};
  const std::u16string salt = MakeSalt();
  const std::u16string cipher_text = salt + KeyStream(salt).XorWithRnd(TextString);
  return ReHexStr ? TextToHex(cipher_text, "H") : cipher_text;
}

std::u16string CryptString::Decrypt(std::u16string_view TextString, bool IsHexStr) {
  const std::u16string text = IsHexStr ? HexToText(TextString) : std::u16string(TextString);
  if (text.size() <= kSaltSize) return {};
  return KeyStream(text.substr(0, kSaltSize)).XorWithRnd(text.substr(kSaltSize));
}

std::u16string CryptString::生成随机密码() {
  // Not from a key stream, which anyone can work out who has seen a cipher text.
  std::u16string password(kPasswordSize, u' ');
  for (char16_t& code : password) {
    code = kPasswordAlphabet[platform::RandomBelow(kPasswordAlphabet.size())];
  }
  return Encrypt(password, true);
}

std::u16string CryptString::生成约定密码() {
  return Encrypt(platform::ToUtf16(FromCardText(DefaultCardPassword())), true);
}

std::u16string CryptString::生成随机数() { return TextToHex(MakeSalt(), ""); }

}  // namespace vorn::touchcard
