#include "simulator/cards/T5557.h"
#include "simulator/readers/RfReader.h"
#include "tests/control/vendors/Vendor.h"

namespace vorn::test {
namespace {

const Vendor kVendor{{{"VendorID", "24"}, {"CardID", "123456"}}};

// User 123456's fourth purchase, of 250.
constexpr char kSale[] = "61 12 34 56 00 00 04 00 50 02 00 47";

class Rf : public testing::Test {
 protected:
  Rf() {
    SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器6端口=5\n");
    sim::RfReader().port = 5;
    tag.Protect(Hex("31 47 15 93"));
    Poke(tag.Data(), 0, kSale);
  }

  sim::T5557& tag = sim::Slot().Insert<sim::T5557>();
};

TEST_F(Rf, ReadsWhatTheMeterLeft) {
  const auto read = [] {
    return Pick(kVendor.Read(), {"Runstats", "TradeTimes", "LastBuyQty", "HoardQty", "AlertLevel2",
                                 "Surplus", "fUseTotal", "MetStatus"});
  };
  EXPECT_EQ(read(), "1 3 50 0 10 0 0 |||0||0||00|IC卡|");
  EXPECT_EQ(Identity(kVendor.Identify()), "24  123456");

  for (const auto& [state_and_check, text] : Keys{{"F0 D3", "关阀"},
                                                  {"01 22", "开阀"},
                                                  {"02 21", "关阀,阀门故障"},
                                                  {"04 27", "关阀,电量不足"},
                                                  {"0F 2C", "开阀,阀门故障,电量不足,磁干扰"}}) {
    Poke(tag.Data(), 12, "20 01 00 00 00 06 00 00 04 00" + state_and_check);
    EXPECT_EQ(read(), "0 4 250 0 0 480 120 " + text);
  }

  // A set card has limits and no state.
  std::ranges::fill(tag.Data(), 0);
  Poke(tag.Data(), 0, "6B 00 00 00 00 00 08 00 00 03 00");
  Poke(tag.Data(), 23, "60");
  EXPECT_EQ(read(), "0 0 0 300 8 0 0 关阀");
}

// The control answers kestcard's refusal of a key that the file does not hold, and no reader opens.
TEST_F(Rf, AWritePasswordThatTheFileDoesNotHoldLeavesTheTagAlone) {
  const Meters sale{{{"TradeTimes", "5"}, {"LastBuyQty", "12.5"}}};
  for (const auto& [how, file] : WaysToMiss("kestcard", "WritePassword")) {
    SaveKeyFile(file);
    EXPECT_EQ(kVendor.Write(sale), -1) << how;
  }
  EXPECT_EQ(sim::RfReader().calls, std::vector<std::string>{});
  EXPECT_EQ(Dump(tag.Data(), 0, 12), kSale);
  SaveKeys();
  EXPECT_EQ(kVendor.Write(sale), 1);
}

TEST_F(Rf, SellsOnTheOwnersCardWhatFits) {
  for (const Meters& meters : std::vector<Meters>{{{{"LastBuyQty", "1000000"}}},
                                                  {{{"LastBuyQty", "-1"}}},
                                                  {{{"TradeTimes", "10000"}}},
                                                  {{{"TradeTimes", "65541"}}},
                                                  {WithTariff({{"Amount1", "-1"}})},
                                                  {{}, {}}}) {
    EXPECT_EQ(kVendor.Write(meters), -1000);
  }
  EXPECT_EQ(kVendor.With({{"CardID", "1234567"}}).Write(), -1000);
  EXPECT_EQ(kVendor.With({{"CardID", "654321"}}).Write(), -12);
  EXPECT_EQ(Dump(tag.Data(), 0, 12), kSale);

  EXPECT_EQ(kVendor.Write({{{"TradeTimes", "5"}, {"LastBuyQty", "12.5"}}}), 1);
  EXPECT_EQ(Dump(tag.Data(), 0, 12), "61 12 34 56 00 00 05 00 12 00 00 06");
}

TEST_F(Rf, TellsAWrongCardFromOtherFailures) {
  tag.Data()[0] = 'z';
  EXPECT_EQ(tuple(IdOf(kVendor.Identify()), IdOf(kVendor.Read()), kVendor.Write()),
            tuple(-5, -5, -5));
  sim::Slot().Pull();
  EXPECT_EQ(tuple(IdOf(kVendor.Identify()), IdOf(kVendor.Read()), kVendor.Write()),
            tuple(-1, -1, -1));
}

}  // namespace
}  // namespace vorn::test
