// A host that talks to one maker.
#pragma once

#include "simulator/Faults.h"
#include "simulator/Machine.h"
#include "tests/control/Records.h"

namespace vorn::test {

using Meters = std::vector<Keys>;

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
