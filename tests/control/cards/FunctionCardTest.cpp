// From a host's request to the bytes on a function card, through the real card library.
#include "control/Shell.h"
#include "simulator/readers/MwicReader.h"
#include "tests/cardlib/Fixture.h"
#include "tests/control/Requests.h"

namespace vorn::test {
namespace {

using OwnFunctionCards = CardLibrary;

TEST_F(OwnFunctionCards, AClearCardIsWrittenAndThenReused) {
  const auto write = [](Notation notation, const Keys& changes) {
    return IdOf(control::WriteFunctionCard(FunctionRequest(notation, changes)));
  };
  const Bytes& card = sim::Slot().Insert<sim::Sle4442>().memory;

  // Area 4660 is 1234 hex. An electricity meter counts its 5 uses up to 50, a water meter to 256.
  ASSERT_EQ(write(kXml, {{"CardFunc", "1"}, {"SysCode", "4660"}}), 1);
  EXPECT_EQ(Dump(card, 8, 16), "34 12 00 00 00 00 00 00 46 41 C8 2D 00 00 00 00");
  ASSERT_EQ(write(kJson, {{"CardFunc", "1"}, {"HeadID", "203"}}), 1);
  EXPECT_EQ(Dump(card, 8, 24),
            "07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 FA 86 FB");

  const Bytes written = card;
  EXPECT_EQ(write(kXml, {{"CardFunc", "1"}, {"times", "50"}}), -104);
  EXPECT_EQ(card, written);
  sim::Slot().Pull();
  EXPECT_EQ(write(kXml, {{"CardFunc", "1"}}), -1);
  EXPECT_EQ(sim::MwicReader().open_handle, 0);
}

}  // namespace
}  // namespace vorn::test
