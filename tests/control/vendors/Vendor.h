// A host that talks to one maker, and the records of outside libraries as bare offsets.
#pragma once

#include <cstring>
#include <tuple>

#include "control/Shell.h"
#include "simulator/Faults.h"
#include "simulator/Machine.h"
#include "simulator/Scripted.h"
#include "tests/control/Requests.h"
#include "tests/support/Support.h"

namespace vorn::test {

using sim::Outside;
using std::tuple;
using Texts = std::vector<std::string>;
using Meters = std::vector<Keys>;

// A value of the type that it is written with: {8, 12} is 32 bits and {16, 12.0} a double.
struct Placed {
  template <class Value>
  Placed(size_t offset, Value value) : at(offset), bytes(sizeof value) {
    std::memcpy(bytes.data(), &value, sizeof value);
  }
  Placed(size_t offset, const char* text) : at(offset), bytes(text, text + std::strlen(text)) {}

  size_t at;
  Bytes bytes;
};
using Values = std::vector<Placed>;

inline void Place(ByteSpan record, const Values& values, size_t base = 0) {
  for (const Placed& value : values) CopyBytes(value.bytes, record, base + value.at);
}

inline Bytes Record(size_t size, const Values& values) {
  Bytes record(size);
  Place(record, values);
  return record;
}

// The function succeeds, and leaves the values in the record that is its argument of that index.
inline void ScriptRecord(const std::string& function, size_t index, const Values& values) {
  Outside().Script(function, [=](const auto& arguments) {
    Place(arguments[index].memory, values);
    return 0;
  });
}

// The calls since the last look, without the library's name.
inline std::string Calls() {
  std::string text;
  for (const std::string& call : Outside().Shown()) {
    text += (text.empty() ? "" : " ") + call.substr(call.find('.') + 1);
  }
  Outside().calls.clear();
  return text;
}

struct Vendor {
  std::string Identify() const { return control::ReadCard_ID(Request({})); }
  std::string Read(const Meters& meters = {Keys{}}) const {
    return control::ReadCard(Request(meters));
  }
  int Write(const Meters& meters = {Keys{}}) const {
    return IdOf(control::WriteCard(Request(meters)));
  }
  int WriteFunction(const Keys& changes = {}) const {
    return IdOf(control::WriteFunctionCard(
        FunctionRequest(kJson, Merged(changes, {{"VendorID", card.at("VendorID")}}))));
  }

  Vendor With(const Keys& changes) const { return {Merged(changes, card), meter}; }

  std::string Request(Meters meters) const {
    for (Keys& keys : meters) keys = Merged(keys, meter);
    return CardRequest(kXml, card, meters);
  }

  // What its requests have in place of the usual values.
  Keys card;
  Keys meter = {};
};

inline std::string Identity(const std::string& answer) {
  return IdOf(answer) == 1 ? Pick(answer, {"VendorID", "SysCode", "CardID"})
                           : std::to_string(IdOf(answer));
}

}  // namespace vorn::test
