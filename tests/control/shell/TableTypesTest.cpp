// The card library's meter types, as the own family's requests reach them.
#include <array>
#include <set>
#include <string>

#include "cardlib/cards/MeterTypes.h"
#include "control/Shell.h"
#include "tests/control/shell/ScriptedCardLibrary.h"

namespace vorn::test {
namespace {

using TableTypes = ScriptedCardLibrary;

// The control serves some of the family's types through libraries of their own, which it chooses
// by number before the card library is asked: 130, 131, 219, 240, 211, 221, 234 and 262 through
// the product lines' libraries, 143 and 144 through the CPU-card one. A new row of the card
// library with one of those numbers would have no meter that reached it.
TEST_F(TableTypes, TheControlHandsTheCardLibraryEveryTypeOfItsTable) {
  // The rows whose meters, under the own family, the product lines' libraries serve, though the
  // card library writes their cards too.
  const std::set<int32_t> kServedByTheirLines = {130, 131, 211, 219, 221, 234};
  // By the hundreds of the type.
  const std::array<std::string, 4> kRead = {"", "ReadEData(0)", "ReadWData(0)", "ReadOData(0)"};
  for (const cardlib::MeterType& type : cardlib::AllMeterTypes()) {
    for (int32_t number = type.first; number <= type.last; ++number) {
      SCOPED_TRACE(number);
      const Keys meter = {{"HeadID", std::to_string(number)}};
      TakeCalls();
      control::ReadCard(CardRequest(kXml, {}, {meter}));
      const std::string read = TakeCalls();
      control::WriteCard(CardRequest(kXml, {}, {meter}));
      const std::string written = TakeCalls();
      const bool handed_on = !kServedByTheirLines.contains(number);
      EXPECT_EQ(read.find(kRead.at(number / 100)) != std::string::npos, handed_on) << read;
      EXPECT_EQ(written.find("WriteUserData(") != std::string::npos, handed_on) << written;
    }
  }
}

}  // namespace
}  // namespace vorn::test
