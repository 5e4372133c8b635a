#include "control/request/Notation.h"

#include <stdexcept>

#include "common/Date.h"
#include "common/Text.h"

namespace vorn::control {

Value Value::FromText(const std::string& text) { return {text, ParseInt64(text), ParseReal(text)}; }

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
