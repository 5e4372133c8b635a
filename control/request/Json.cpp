// The JSON notation: the card's values are members of an object, and its array ICMeter holds the
// meters. Only this file includes the JSON library, which compiles slowly.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/Text.h"
#include "control/Results.h"
#include "control/request/Notation.h"

namespace vorn::control {
namespace {

using Json = nlohmann::ordered_json;

constexpr char kMeters[] = "ICMeter";

Json Load(std::string_view request) {
  // The library takes a NUL for the end of its input, and would read only what comes before it.
  if (request.find('\0') != std::string_view::npos) {
    throw std::invalid_argument("The request holds a NUL character");
  }
  // The library would keep the last of two members of one name without a word, so the names of
  // every object are watched here, as they stand once their escapes are read.
  std::vector<std::set<std::string>> names;
  Json root = Json::parse(request, [&](int depth, Json::parse_event_t event, const Json& parsed) {
    if (depth > kMaxRequestDepth) throw std::invalid_argument("The request is nested too deeply");
    if (event == Json::parse_event_t::object_start) names.emplace_back();
    if (event == Json::parse_event_t::object_end) names.pop_back();
    if (event == Json::parse_event_t::key &&
        !names.back().insert(parsed.get_ref<const std::string&>()).second) {
      throw std::invalid_argument("A member is given twice");
    }
    return true;
  });
  if (!root.is_object()) throw std::invalid_argument("The request is no JSON object");
  return root;
}

// Hosts are not strict about types: they quote numbers, and leave numeric texts unquoted.
Value Convert(const Json& json) {
  if (json.is_string()) return Value::FromText(json.get<std::string>());
  if (json.is_boolean()) return {json.dump(), json.get<bool>(), json.get<bool>()};
  if (json.is_number_integer()) return Value::FromText(json.dump());
  if (!json.is_number_float()) return {};
  const auto real = json.get<double>();
  return {FormatReal(real), IsRoundable(real) ? std::optional(Round(real)) : std::nullopt, real};
}

Values MembersOf(const Json& object) {
  Values values;
  for (const auto& member : object.items()) values.Add(member.key(), Convert(member.value()));
  return values;
}

void Set(Json& object, const Updates& updates) {
  for (const Update& update : updates) {
    std::visit([&](const auto& value) { object[update.name] = value; }, update.value);
  }
}

}  // namespace

RequestValues ReadJson(std::string_view request) {
  const Json root = Load(request);
  RequestValues values{MembersOf(root), std::nullopt};
  const auto meters = root.find(kMeters);
  if (meters != root.end() && meters->is_array()) {
    std::ranges::transform(*meters, values.meters.emplace(meters->size()).begin(), MembersOf);
  }
  return values;
}

std::string WriteJson(std::string_view request, const Updates& card,
                      const std::vector<Updates>& meters) {
  Json root = Load(request);
  Set(root, card);
  for (size_t i = 0; i < meters.size(); ++i) Set(root.at(kMeters).at(i), meters[i]);
  root["Result"] = kSuccessId;
  return root.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vorn::control
