#include "codec/Parameters.h"

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace vorn::codec {
namespace {

constexpr size_t kLongestValue = 10;

int64_t Required(std::string_view key, std::string_view text) {
  const auto value = GetParam(key, text);
  if (!value) throw std::invalid_argument(std::string(key) + " is missing");
  return *value;
}

void ReadSettings(std::string_view text, CardValues& values) {
  values.purchases[0] = {
      .BJL = Required("BJL1", text), .GFL = Required("GFL1", text), .TJL = Required("TJL1", text)};
  values.BH1 = Required("BH1", text);
  Required("BZT", text);  // No card carries it.
  values.MCKD = Required("MCKD", text);
  values.BB = Required("BB", text);
}

CardValues::Purchase ReadPurchase(size_t number, std::string_view text) {
  const auto value = [&](const char* key) {
    return GetParam(key + std::to_string(number), text).value_or(0);
  };
  return {.GML = value("GML"),
          .GMCS = value("GMCS"),
          .BJL = value("BJL"),
          .GFL = value("GFL"),
          .TJL = value("TJL")};
}

}  // namespace

std::optional<int64_t> GetParam(std::string_view key, std::string_view text) {
  const size_t mark = text.find('#', text.find(key));
  if (mark == std::string_view::npos) return std::nullopt;
  // The number ends at the item's '|' as at any other character.
  return std::strtoll(std::string(text.substr(mark + 1, kLongestValue)).c_str(), nullptr, 10);
}

CardValues ReadCardValues(CardKind kind, std::string_view text) {
  using enum CardKind;
  CardValues values;
  if (kind == kBlank) return values;

  values.YEAR = Required("YEAR", text);
  values.MONTH = Required("MONTH", text);
  values.DAY = Required("DAY", text);
  if (kind == kClear || kind == kUser || kind == kPreset) values.KGNBZ = Required("KGNBZ", text);
  if (kind == kSetting) ReadSettings(text, values);
  if (kind == kPreset) values.CZL = Required("CZL", text);
  if (kind == kUser) {
    values.YHH = Required("YHH", text);
    for (size_t i = 0; i < values.purchases.size(); ++i) {
      values.purchases[i] = ReadPurchase(i + 1, text);
    }
  }
  return values;
}

}  // namespace vorn::codec
