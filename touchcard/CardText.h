// A card text is what lies on a card, one byte a character. To the caller each of those bytes is
// the character with that code; no code page is involved.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vorn::touchcard {

// The run-time errors, with the descriptions that callers get.
struct Overflow : std::range_error {
  Overflow() : std::range_error("溢出") {}
};
struct OutOfBounds : std::out_of_range {
  OutOfBounds() : std::out_of_range("下标越界") {}
};
struct InvalidArgument : std::invalid_argument {
  InvalidArgument() : std::invalid_argument("无效的过程调用或参数") {}
};

// Throws on a character with a code above 255.
std::string ToCardText(std::string_view utf8);
std::string FromCardText(std::string_view text);

// Only blanks count here: every other byte may be data.
std::string_view TrimBlanks(std::string_view text);
inline bool IsBlank(std::string_view text) { return TrimBlanks(text).empty(); }

// With blanks added up to a size, or up to the next multiple of 8. Neither ever cuts.
std::string PadTo(size_t size, std::string_view text);
std::string PadToBlock8(std::string_view text);

}  // namespace vorn::touchcard
