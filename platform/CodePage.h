// Text is UTF-8 inside the libraries, GBK (code page 936, whatever the machine's own) in files and
// 8-bit interfaces, and UTF-16 in COM. What cannot be converted becomes a replacement character.
#pragma once

#include <string>
#include <string_view>

namespace vorn::platform {

std::string FromGbk(std::string_view gbk);
std::string ToGbk(std::string_view utf8);

std::string FromUtf16(std::u16string_view utf16);
std::u16string ToUtf16(std::string_view utf8);

}  // namespace vorn::platform
