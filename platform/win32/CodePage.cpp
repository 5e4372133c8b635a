#include "platform/CodePage.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace vorn::platform {
namespace {

constexpr UINT kGbk = 936;

std::wstring Widen(UINT code_page, std::string_view text) {
  const int size = static_cast<int>(text.size());
  std::wstring wide(MultiByteToWideChar(code_page, 0, text.data(), size, nullptr, 0), L'\0');
  MultiByteToWideChar(code_page, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
  return wide;
}

std::string Narrow(UINT code_page, std::wstring_view wide) {
  const auto convert = [&](char* out, size_t room) {
    return WideCharToMultiByte(code_page, 0, wide.data(), static_cast<int>(wide.size()), out,
                               static_cast<int>(room), nullptr, nullptr);
  };
  std::string text(convert(nullptr, 0), '\0');
  convert(text.data(), text.size());
  return text;
}

}  // namespace

std::wstring ToWide(std::string_view utf8) { return Widen(CP_UTF8, utf8); }
std::string FromWide(std::wstring_view wide) { return Narrow(CP_UTF8, wide); }

std::string FromGbk(std::string_view gbk) { return FromWide(Widen(kGbk, gbk)); }
std::string ToGbk(std::string_view utf8) { return Narrow(kGbk, ToWide(utf8)); }

std::string FromUtf16(std::u16string_view utf16) {
  return FromWide(std::wstring(utf16.begin(), utf16.end()));
}

std::u16string ToUtf16(std::string_view utf8) {
  const std::wstring wide = ToWide(utf8);
  return {wide.begin(), wide.end()};
}

}  // namespace vorn::platform
