// The library's values in CardKeys.ini. Each is read when it is needed, and throws MalformedKey
// when the file does not hold it or it has not the form given here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn::touchcard {

constexpr size_t kPasswordSize = 8;

// 8 decimal digits, which the meters compare with their own.
std::string ConfiguredSystemCode();

// Card texts of 8 characters.
std::string DefaultCardPassword();
std::string MaskKey();

// Any text but an empty one, and 5 characters.
std::u16string StringKey();
std::u16string StringKeyPrefix();

// The 8 characters that count of a caller's password, as a card text. Throws on a shorter one.
std::string PasswordText(std::string_view password);

}  // namespace vorn::touchcard
