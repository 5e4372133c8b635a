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

}  // namespace

Value Value::FromText(const std::string& text) { return {text, ParseInt64(text), ParseReal(text)}; }

void Values::Add(const std::string& name, const Value& value) {
  if (!values_.emplace(name, value).second) throw std::invalid_argument("A value is given twice");
}

void Values::Read(std::string_view name, double& field) const {
  const Value& value = At(name);
  if (!value.real && IsNotFinite(value.text.value())) throw NotFinite();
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
