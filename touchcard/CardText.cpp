#include "touchcard/CardText.h"

#include <algorithm>

#include "common/Bytes.h"
#include "platform/CodePage.h"

namespace vorn::touchcard {

std::string ToCardText(std::string_view utf8) {
  std::string text;
  for (const char16_t code : platform::ToUtf16(utf8)) {
    if (code > 0xFF) throw Overflow();
    text += static_cast<char>(code);
  }
  return text;
}

std::string FromCardText(std::string_view text) {
  const ByteView bytes = AsBytes(text);
  return platform::FromUtf16(std::u16string(bytes.begin(), bytes.end()));
}

std::string_view TrimBlanks(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

std::string PadTo(size_t size, std::string_view text) {
  std::string padded(text);
  padded.resize(std::max(size, text.size()), ' ');
  return padded;
}

std::string PadToBlock8(std::string_view text) { return PadTo((text.size() + 7) / 8 * 8, text); }

}  // namespace vorn::touchcard
