#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "include/VornMeter.h"
#include "simulator/Scripted.h"
#include "tests/control/Requests.h"
#include "tests/support/Support.h"

namespace vorn::test {

// VornMeter's exports answer from scripts under their own names. At first reader 0 is on
// COM3, the card is that of CardRequest(), and every call succeeds.
class ScriptedCardLibrary : public testing::Test {
 protected:
  ScriptedCardLibrary();

  static void InsertCard(int32_t area, int32_t card_type, int64_t user_no);

  // The read answers with `code` after `fill` has changed the caller's record.
  template <class Record>
  static void ScriptRead(const std::string& function, int32_t code, auto fill) {
    sim::Outside().Script(function, [=](const std::vector<sim::Argument>& arguments) {
      fill(arguments.at(1).As<Record>());
      return code;
    });
  }

  // A record as the last call of the function received it.
  template <class Record>
  static Record Passed(const std::string& function, size_t argument = 1) {
    const Bytes& bytes = sim::Outside().Last(function).arguments.at(argument).bytes;
    Record rec;
    std::memcpy(&rec, Slice(bytes, 0, sizeof rec).data(), sizeof rec);
    return rec;
  }

  // The calls since the last look, each with its port: "OpenComm(3) ReadPubData(0) CloseComm()".
  static std::string TakeCalls();
};

}  // namespace vorn::test
