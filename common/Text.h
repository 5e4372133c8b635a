// Text helpers that give the same result in every locale.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vorn {

// Without leading and trailing blanks and control characters.
std::string_view Trim(std::string_view text);

// Up to `count` characters from position `first` (counted from 0); empty beyond the end.
std::string_view Substring(std::string_view text, size_t first,
                           size_t count = std::string_view::npos);

// The text in a buffer that someone else filled: up to its first zero byte, or all of it.
std::string_view UpToZero(std::span<const char> buffer);

bool Contains(std::string_view text, std::string_view wanted);

// True for one or more decimal digits and nothing else.
bool IsDigits(std::string_view text);

// Changes only the ASCII letters.
std::string ToUpper(std::string_view text);

// Padded on the left with '0' to `width` characters, and never cut.
std::string PadZeroLeft(size_t width, std::string_view text);
std::string PadZeroLeft(size_t width, int64_t number);

// A decimal number with an optional sign, blanks around it allowed. Nothing for any other text,
// and for a number that does not fit or is not finite.
std::optional<int32_t> ParseInt32(std::string_view text);
std::optional<int64_t> ParseInt64(std::string_view text);
std::optional<double> ParseReal(std::string_view text);

// The shortest form of up to 15 significant digits.
std::string FormatReal(double value);

// With exactly `decimals` digits after the point.
std::string FormatFixed(double value, int decimals);

}  // namespace vorn
