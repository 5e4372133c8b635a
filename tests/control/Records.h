// Looks at the libraries' records as bytes at offsets, so that no test relies on our declarations.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "control/Shell.h"
#include "simulator/Scripted.h"
#include "tests/control/Requests.h"
#include "tests/support/Support.h"

namespace vorn::test {

using sim::Outside;
using std::tuple;
using Lines = std::vector<std::string>;
using Arguments = std::vector<sim::Argument>;

constexpr double kMay6 = 45418;  // 2024-05-06

// A value with the width of its type, or the characters of a text.
struct At {
  template <class Number>
  At(size_t position, Number value) : offset(position), bytes(sizeof value) {
    CopyBytes({reinterpret_cast<const uint8_t*>(&value), sizeof value}, bytes);
  }
  At(size_t position, const char* text)
      : offset(position), bytes(text, text + std::string_view(text).size()) {}

  size_t offset;
  Bytes bytes;
};
using Fields = std::vector<At>;

inline void Store(ByteSpan record, const Fields& fields) {
  for (const At& field : fields) CopyBytes(field.bytes, record, field.offset);
}

// Every other byte is zero.
inline std::string Record(size_t size, const Fields& fields, const Fields& more = {}) {
  Bytes record(size);
  Store(record, fields);
  Store(record, more);
  return Dump(record);
}

// An argument of the n-th call, as the library received it.
inline const Bytes& Received(size_t call, size_t argument = 0) {
  return Outside().calls.at(call).arguments.at(argument).bytes;
}

// The function answers with `code` after it has stored fields in its arguments, by position.
inline void ScriptFill(const std::string& function, int32_t code,
                       const std::vector<std::pair<size_t, Fields>>& fills) {
  Outside().Script(function, [=](const Arguments& arguments) {
    for (const auto& [argument, fields] : fills) Store(arguments.at(argument).memory, fields);
    return code;
  });
}

// These forget the earlier calls.
inline std::string ReadMeters(const std::vector<Keys>& meters, const Keys& card = {}) {
  Outside().calls.clear();
  return control::ReadCard(CardRequest(kXml, card, meters));
}

inline int WriteMeters(const std::vector<Keys>& meters, const Keys& card = {}) {
  Outside().calls.clear();
  return IdOf(control::WriteCard(CardRequest(kJson, card, meters)));
}

inline std::string Identify(const char* vendor) {
  Outside().calls.clear();
  return control::ReadCard_ID(CardRequest(kXml, {{"VendorID", vendor}}));
}

inline std::string MakeFunctionCard(const Keys& changes) {
  Outside().calls.clear();
  return control::WriteFunctionCard(FunctionRequest(kJson, changes));
}

// The changes to a meter that has a step tariff and the values that go before it in a request.
inline Keys WithTariff(const Keys& changes) {
  return Merged(changes, {{"MeterMode", "1"},
                          {"StepCycle", "0"},
                          {"Price1", "1.25"},
                          {"Price2", "2.25"},
                          {"Price3", "3.25"},
                          {"Price4", "4.25"},
                          {"Amount1", "11"},
                          {"Amount2", "22"},
                          {"Amount3", "33"},
                          {"Amount4", "44"},
                          {"StepDateTime", "2024-05-06"},
                          {"ParamVersion", "6"}});
}

}  // namespace vorn::test
