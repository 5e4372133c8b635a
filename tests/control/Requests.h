// Makes the requests of a host in either notation, and picks values out of the answers.
#pragma once

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "common/Text.h"

namespace vorn::test {

// Values by key, as texts. kAbsent leaves a key out.
using Keys = std::map<std::string, std::string>;
constexpr char kAbsent[] = "(absent)";

enum Notation { kXml, kJson };

inline Keys Merged(Keys changes, Keys defaults) {
  changes.merge(defaults);
  std::erase_if(changes, [](const auto& entry) { return entry.second == kAbsent; });
  return changes;
}

inline std::string XmlAttributes(const Keys& keys) {
  std::string text;
  for (const auto& [key, value] : keys) text += ' ' + key + "=\"" + value + '"';
  return text;
}

// Numbers go without quotes, unless a leading zero would be lost.
inline std::string JsonMembers(const Keys& keys) {
  std::string text;
  for (const auto& [key, value] : keys) {
    const bool number = ParseReal(value) && FormatReal(*ParseReal(value)) == value;
    text += (text.empty() ? "\"" : ",\"") + key + "\":" + (number ? value : '"' + value + '"');
  }
  return text;
}

// A sale on a type 103 meter with every required value, and then the changes.
inline Keys MeterKeys(const Keys& changes) {
  return Merged(changes, {{"MetOrder", "1"},
                          {"MeterCode", "M1"},
                          {"iOpert", "2"},
                          {"HeadID", "103"},
                          {"Met_Const", "1600"},
                          {"CurrentLoad", "8.8"},
                          {"Multiply", "1"},
                          {"isInsert", "0"},
                          {"AlertLevel1", "20"},
                          {"AlertLevel2", "10"},
                          {"TradeTimes", "3"},
                          {"LastBuyQty", "50"},
                          {"TotalDosage", "150"},
                          {"Surplus", "0"},
                          {"HoardQty", "0"},
                          {"Overdraft", "0"},
                          {"LastBuyTime", ""},
                          {"Runstats", "0"},
                          {"WriteKey", ""}});
}

inline std::string XmlMeter(const Keys& keys) {
  Keys attributes;
  std::string children;
  for (const auto& [key, value] : keys) {
    if (key == "MetOrder" || key == "MeterCode") {
      attributes[key] = value;
    } else {
      children += "    <" + key + '>' + value + "</" + key + ">\r\n";
    }
  }
  return "  <ICMeter" + XmlAttributes(attributes) + ">\r\n" + children + "  </ICMeter>\r\n";
}

// For user 12345 of area 7 of the maker's own family, unless `card` says otherwise.
inline std::string CardRequest(Notation notation, const Keys& card,
                               const std::vector<Keys>& meters = {Keys{}}) {
  const Keys keys = Merged(card, {{"VendorID", "1"},
                                  {"SysCode", "7"},
                                  {"CardID", "001-0000012345"},
                                  {"MeterCount", "1"},
                                  {"ThisCount", std::to_string(meters.size())}});
  std::string list;
  for (const Keys& meter : meters) {
    list += notation == kXml ? XmlMeter(MeterKeys(meter))
                             : (list.empty() ? "{" : ",{") + JsonMembers(MeterKeys(meter)) + '}';
  }
  return notation == kXml ? "<CardInfo" + XmlAttributes(keys) + ">\r\n" + list + "</CardInfo>"
                          : '{' + JsonMembers(keys) + ",\"ICMeter\":[" + list + "]}";
}

inline Keys FunctionKeys(Notation notation, const Keys& changes) {
  return Merged(changes, {{"VendorID", "1"},
                          {"HeadID", "103"},
                          {"SysCode", "7"},
                          {"CardFunc", "2"},
                          {"WaterNo", "3"},
                          {"MeterCode", "M1"},
                          {"CurrentLoad", "4400"},
                          {"AlertLevel1", "30"},
                          {"AlertLevel2", "15"},
                          {"HoardQty", "500.5"},
                          {"Overdraft", "2.5"},
                          {"IniAmount", "40"},
                          {notation == kXml ? "metermode" : "meterMode", "4"},
                          {"price1", "1.25"},
                          {"price2", "2.25"},
                          {"price3", "3.25"},
                          {"price4", "4.25"},
                          {"amount1", "100"},
                          {"amount2", "200"},
                          {"amount3", "300"},
                          {"freezdate", "0105"},
                          {"times", "5"},
                          {"datetime", "2024-01-02 06:00:00"}});
}

inline std::string FunctionRequest(Notation notation, const Keys& changes) {
  const Keys keys = FunctionKeys(notation, changes);
  return notation == kXml ? "<CardFunction" + XmlAttributes(keys) + "/>"
                          : '{' + JsonMembers(keys) + '}';
}

// The text with `addition` right after the first `place`, which it must hold.
inline std::string InsertedAfter(std::string text, std::string_view place,
                                 std::string_view addition) {
  const size_t at = text.find(place);
  if (at == std::string::npos) throw std::invalid_argument("No such place in the text");
  return text.insert(at + place.size(), addition);
}

// The first value of that name in an answer of either notation; numbers in their shortest form.
inline std::string ValueIn(const std::string& answer, const std::string& name) {
  const auto after = [&](const std::string& start, const char* ends) -> std::string {
    const size_t at = answer.find(start);
    if (at == std::string::npos) return kAbsent;
    const size_t first = at + start.size();
    return answer.substr(first, answer.find_first_of(ends, first) - first);
  };
  for (const std::string& text : {after('<' + name + '>', "<"), after(' ' + name + "=\"", "\""),
                                  after('"' + name + "\":\"", "\"")}) {
    if (text != kAbsent) return text;
  }
  const std::string number =
      after('"' + name + (answer.starts_with("{\"Result\" :") ? "\" :" : "\":"), ",}");
  return number == kAbsent ? number : FormatReal(ParseReal(number).value());
}

// The values of these names in the answer, with blanks between them.
inline std::string Pick(const std::string& answer, std::initializer_list<const char*> names) {
  std::string text;
  for (const char* name : names) text += (text.empty() ? "" : " ") + ValueIn(answer, name);
  return text;
}

// 1 for a success, else the code of the failure.
inline int IdOf(const std::string& answer) {
  return std::stoi(ValueIn(answer, answer.starts_with('{') ? "Result" : "ID"));
}

}  // namespace vorn::test
