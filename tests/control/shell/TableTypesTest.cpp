// The card library's meter types, as the own family's requests reach them.
#include <algorithm>
#include <array>
#include <set>
#include <string>

#include "cardlib/cards/MeterTypes.h"
#include "control/Shell.h"
#include "control/adapters/CardLibrary.h"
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

// The control knows without asking which cards keep no card type, and on which the card library
// has to be told the type to read the header. A new T5557 row that these lists missed would refuse
// its own account's sales with -12, or read another layout's header.
TEST_F(TableTypes, TheControlKnowsWhichCardsKeepACardTypeAndWhichHeadersNeedTheirType) {
  for (const cardlib::MeterType& type : cardlib::AllMeterTypes()) {
    const auto medium = type.medium ? type.medium : type.header_medium;
    const bool named = type.header == cardlib::HeaderLayout::kDigitsT5557 ||
                       type.header == cardlib::HeaderLayout::kDecimalT5557;
    for (int32_t number = type.first; number <= type.last; ++number) {
      SCOPED_TRACE(number);
      EXPECT_EQ(control::KeepsCardType(number), medium != cardlib::CardKind::kT5557);
      TakeCalls();
      control::ReadCard(CardRequest(kXml, {}, {{{"HeadID", std::to_string(number)}}}));
      if (std::ranges::any_of(sim::Outside().calls, [](const sim::Call& call) {
            return call.function == "ReadPubData";
          })) {
        EXPECT_EQ(Passed<TPubData>("ReadPubData").MeterType, named ? number : 0);
      }
    }
  }
}

}  // namespace
}  // namespace vorn::test
