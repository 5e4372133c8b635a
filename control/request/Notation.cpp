#include "control/request/Notation.h"

#include <charconv>
#include <cmath>
#include <stdexcept>

#include "common/Date.h"
#include "common/Text.h"

namespace vorn::control {
namespace {

// For a text that is no finite number: whether it starts as NaN, infinity or an overflow does.
bool IsNotFinite(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  double number = 0;
  const auto parsed = std::from_chars(text.data(), text.data() + text.size(), number);
  return parsed.ec == std::errc::result_out_of_range || !std::isfinite(number);
}

// Well-formed UTF-8: no stray or missing continuation byte, no longer form than a character needs,
// nothing above U+10FFFF, and no surrogate.
bool IsUtf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
      ++at;
      continue;
    }
    size_t length = 0;
    unsigned char low = 0x80;  // The range of the second byte, which rules out the longer forms.
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (text.size() - at < length || byte(at + 1) < low || byte(at + 1) > high) return false;
    for (size_t i = 2; i < length; ++i) {
      if ((byte(at + i) & 0xC0) != 0x80) return false;
    }
    at += length;
  }
  return true;
}

}  // namespace

std::string_view Admitted(std::string_view request) {
  if (request.size() > kMaxRequestSize) throw std::length_error("The request is too long");
  if (!IsUtf8(request)) throw std::invalid_argument("The request is no UTF-8");
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (request.starts_with(kByteOrderMark)) request.remove_prefix(kByteOrderMark.size());
  return request;
}

Value Value::FromText(const std::string& text) { return {text, ParseInt64(text), ParseReal(text)}; }

void Values::Add(const std::string& name, const Value& value) {
  if (!values_.emplace(name, value).second) throw std::invalid_argument("A value is given twice");
}

void Values::Read(std::string_view name, double& field) const {
  const Value& value = At(name);
  if (value.real ? !IsRoundable(*value.real) : IsNotFinite(value.text.value())) throw OutOfRange();
  field = value.real.value();
}

void Values::ReadRounded(std::string_view name, int32_t& field, double scale) const {
  field = static_cast<int32_t>(Round(At(name).real.value() * scale));
}

void Values::ReadDateTime(std::string_view name, double& field) const {
  field = ParseDateTime(At(name).text.value()).value_or(Now());
}

const Value& Values::At(std::string_view name) const {
  const auto found = values_.find(name);
  if (found == values_.end()) throw std::invalid_argument("A value is missing");
  return found->second;
}

int64_t Values::WholeNumber(std::string_view name) const {
  const Value& value = At(name);
  if (!value.integer || value.real != static_cast<double>(*value.integer)) {
    throw std::invalid_argument("A value is no whole number");
  }
  return *value.integer;
}

std::string ResultTag(int32_t id, std::string_view message) {
  return "<Result ID=\"" + std::to_string(id) + "\" Message=\"" + std::string(message) + "\">";
}

std::string FormatResult(bool json, int32_t id, std::string_view message) {
  if (!json) return ResultTag(id, message) + " \n\r </Result> ";
  return "{\"Result\" : " + std::to_string(id) + ",\"Message\" : \"" + std::string(message) + "\"}";
}

}  // namespace vorn::control
