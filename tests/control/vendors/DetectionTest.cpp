/*
 * Checks detection, a ReadCard_ID request with vendor 0, against different sets of configured
 * readers. Scripted library functions and a simulated tag stand for the cards, and each case
 * compares the identity found with the calls made on the way.
 */
#include "simulator/cards/T5557.h"
#include "tests/control/vendors/Vendor.h"

namespace vorn::test {
namespace {

// Reader 1 is asked before reader 0, and reader 0 before reader 6. Maker code 76 gives vendor 15
// and 91 gives vendor 14, while 77 or a failure sends the request on to ZS_ReadCard_ID.
TEST(Detection, AsksTheMakersOfTheFirstReaderThatIsSet) {
  constexpr char kAll[] = "读卡器0端口=2\n读卡器1端口=3\n读卡器6端口=1";
  const std::string oth = R"(Read_Oth_CardID(<1032 bytes>, 2, "com1"))";
  const std::string both = oth + " ZS_ReadCard_ID(2, <4 bytes>, <4 bytes>, 2)";
  // The tag stays in the slot for every case, so wrongly going on to reader 6 would show as vendor
  // 24.
  auto& tag = sim::Slot().Insert<sim::T5557>();
  tag.Protect(Hex("31 47 15 93"));
  Poke(tag.Data(), 0, "61 12 34 56 00 00 04 00 50 02 00 47");

  struct Case {
    const char* ports;
    int oth_answer;
    int maker_code;
    int zs_answer;
    const char* identity;
    std::string calls;
  };
  for (const Case& c : std::vector<Case>{{kAll, 0, 76, 0, "15 31 00000042", oth},
                                         {kAll, 0, 91, 0, "14 31 00000042", oth},
                                         {kAll, 0, 77, 0, "14 8 00004567", both},
                                         {kAll, 3, 76, 0, "14 8 00004567", both},
                                         {kAll, 3, 76, 9, "-9", both},
                                         {"读卡器6端口=1", 0, 76, 0, "24  123456", ""},
                                         {"读卡器6端口=2", 0, 76, 0, "-1", ""},
                                         {"读卡器7端口=1", 0, 76, 0, "0  ", ""}}) {
    SaveSettings("XSystem.ini", std::string("[读卡器设置]\n") + c.ports);
    // The record is filled even when the answer is 3, so ignoring the code would report vendor 15.
    Outside().Script("OMeterInterFace.Read_Oth_CardID", [&](const auto& arguments) {
      Store(arguments[0].memory, {{0, c.maker_code}, {4, 31}, {12, "42"}});
      return c.oth_answer;
    });
    Outside().Script("ZSMeterInterFace.ZS_ReadCard_ID", [&](const auto& arguments) {
      Store(arguments[1].memory, {{0, 8}});
      Store(arguments[2].memory, {{0, 4567}});
      return c.zs_answer;
    });
    EXPECT_EQ(Identity(control::ReadCard_ID(R"({"VendorID":0})")), c.identity);
    EXPECT_EQ(Calls(), c.calls) << c.identity;
  }

  // Reader 0 comes before reader 6, and its failure is final.
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=2\n读卡器6端口=1");
  EXPECT_LT(IdOf(control::ReadCard_ID(R"({"VendorID":0})")), 0);
}

}  // namespace
}  // namespace vorn::test
