// The JSON notation: the card's values are members of an object, and its array ICMeter holds the
// meters. Only this file includes the JSON library, which compiles slowly.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "common/Text.h"
#include "control/Results.h"
#include "control/request/Notation.h"

namespace vorn::control {
namespace {

using Json = nlohmann::ordered_json;

constexpr char kMeters[] = "ICMeter";

// Builds the document as the library's own reader would, but in time that grows only with the
// length of the text: that reader looks for every new member among those before it. It would also
// keep the last of two members of one name without a word, so the names of every object are watched
// here, as they stand once their escapes are read.
class Reader {
 public:
  explicit Reader(Json& root) : root_(root) {}

  bool null() { return Put(nullptr) != nullptr; }
  bool boolean(bool value) { return Put(value) != nullptr; }
  bool number_integer(Json::number_integer_t value) { return Put(value) != nullptr; }
  bool number_unsigned(Json::number_unsigned_t value) { return Put(value) != nullptr; }
  bool number_float(Json::number_float_t value, const std::string& /*text*/) {
    return Put(value) != nullptr;
  }
  bool string(std::string& value) { return Put(std::move(value)) != nullptr; }
  bool binary(Json::binary_t& /*value*/) { return false; }

  bool start_object(size_t /*count*/) {
    names_.emplace_back();
    return Open(Json::object());
  }
  bool key(std::string& name) {
    if (!names_.back().insert(name).second) return false;  // Given twice.
    key_ = std::move(name);
    return true;
  }
  bool end_object() {
    names_.pop_back();
    open_.pop_back();
    return true;
  }
  bool start_array(size_t /*count*/) { return Open(Json::array()); }
  bool end_array() {
    open_.pop_back();
    return true;
  }

  template <class Error>
  bool parse_error(size_t /*at*/, const std::string& /*token*/, const Error& /*error*/) {
    return false;
  }

 private:
  Json* Put(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back();
    if (parent.is_array()) return &parent.get_ref<Json::array_t&>().emplace_back(std::move(value));
    // Straight onto the end, past the search for an equal name, which the names above have made.
    auto& members = static_cast<Json::object_t::Container&>(parent.get_ref<Json::object_t&>());
    return &members.emplace_back(std::move(key_), std::move(value)).second;
  }

  bool Open(Json container) {
    if (open_.size() == kMaxRequestDepth) return false;
    open_.push_back(Put(std::move(container)));
    return true;
  }

  Json& root_;
  std::vector<Json*> open_;  // The objects and arrays from the outermost to the innermost.
  std::vector<std::unordered_set<std::string>> names_;
  std::string key_;
};

Json Load(std::string_view request) {
  // The library takes a NUL for the end of its input, and would read only what comes before it.
  if (request.find('\0') != std::string_view::npos) {
    throw std::invalid_argument("The request holds a NUL character");
  }
  Json root;
  Reader reader(root);
  if (!Json::sax_parse(request, &reader)) throw std::invalid_argument("The request is no JSON");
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
