#include "platform/CodePage.h"

#include <iconv.h>

#include <cstring>

namespace vorn::platform {
namespace {

struct Encoding {
  const char* name;
  std::string_view question_mark;
};

constexpr Encoding kGbk{"GBK", "?"};
constexpr Encoding kUtf8{"UTF-8", "?"};
constexpr Encoding kUtf16{"UTF-16LE", {"?\0", 2}};

std::string Convert(std::string input, const Encoding& from, const Encoding& to) {
  std::string output(4 * input.size(), '\0');
  iconv_t converter = iconv_open(to.name, from.name);
  char* in = input.data();
  char* out = output.data();
  size_t in_left = input.size();
  size_t out_left = output.size();
  while (in_left > 0 && iconv(converter, &in, &in_left, &out, &out_left) != 0 && in_left > 0) {
    // A question mark is one unit wide in each of the encodings.
    in += from.question_mark.size();
    in_left -= from.question_mark.size();
    out += to.question_mark.copy(out, out_left);
    out_left -= to.question_mark.size();
  }
  iconv_close(converter);
  output.resize(output.size() - out_left);
  return output;
}

}  // namespace

std::string FromGbk(std::string_view gbk) { return Convert(std::string(gbk), kGbk, kUtf8); }
std::string ToGbk(std::string_view utf8) { return Convert(std::string(utf8), kUtf8, kGbk); }

std::string FromUtf16(std::u16string_view utf16) {
  if (utf16.empty()) return {};
  return Convert({reinterpret_cast<const char*>(utf16.data()), 2 * utf16.size()}, kUtf16, kUtf8);
}

std::u16string ToUtf16(std::string_view utf8) {
  const std::string bytes = Convert(std::string(utf8), kUtf8, kUtf16);
  std::u16string utf16(bytes.size() / 2, u'\0');
  std::memcpy(utf16.data(), bytes.data(), bytes.size());
  return utf16;
}

}  // namespace vorn::platform
