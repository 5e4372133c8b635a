/*
 * Slices, tests, converts and formats text without consulting the locale. Parse and Format wrap
 * std::from_chars and std::to_chars for the public number functions. Trim, Substring and UpToZero
 * copy nothing: their views point into the caller's memory and must not outlive it.
 */
#include "common/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace vorn {
namespace {

// Without the cast, a UTF-8 byte such as 0xE7 would be negative where char is signed, and count as
// blank.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

template <class Number>
std::optional<Number> Parse(std::string_view text) {
  text = Trim(text);
  // std::from_chars takes a minus but no plus, so one plus is dropped here; "+-5" keeps its plus
  // and fails.
  if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
  Number value{};
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end) return std::nullopt;
  return value;
}

std::string Format(double value, std::chars_format format, int precision) {
  std::array<char, 400> text{};  // The largest double has 309 digits.
  return {text.data(),
          std::to_chars(text.data(), text.data() + text.size(), value, format, precision).ptr};
}

}  // namespace

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

std::string_view Substring(std::string_view text, size_t first, size_t count) {
  return text.substr(std::min(first, text.size()), count);
}

std::string_view UpToZero(std::span<const char> buffer) {
  return {buffer.begin(), std::ranges::find(buffer, '\0')};
}

bool Contains(std::string_view text, std::string_view wanted) {
  return text.find(wanted) != std::string_view::npos;
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

std::string ToUpper(std::string_view text) {
  std::string upper(text);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return upper;
}

std::string PadZeroLeft(size_t width, std::string_view text) {
  // The min keeps the unsigned difference from wrapping: width 4 with "12345" adds no zeros.
  return std::string(width - std::min(width, text.size()), '0').append(text);
}

std::string PadZeroLeft(size_t width, int64_t number) {
  // The sign counts as a character, so -5 at width 4 gives "00-5".
  return PadZeroLeft(width, std::to_string(number));
}

std::optional<int32_t> ParseInt32(std::string_view text) { return Parse<int32_t>(text); }
std::optional<int64_t> ParseInt64(std::string_view text) { return Parse<int64_t>(text); }

std::optional<double> ParseReal(std::string_view text) {
  const auto value = Parse<double>(text);
  // std::from_chars also accepts "inf" and "nan", which are turned away here.
  return value && std::isfinite(*value) ? value : std::nullopt;
}

std::string FormatReal(double value) {
  // Negative zero equals 0, so it prints as "0" and not "-0".
  return Format(value == 0 ? 0.0 : value, std::chars_format::general, 15);
}

std::string FormatFixed(double value, int decimals) {
  return Format(value, std::chars_format::fixed, decimals);
}

}  // namespace vorn
