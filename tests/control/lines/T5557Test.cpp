#include "tests/control/Records.h"

namespace vorn::test {
namespace {

constexpr char kRead[] = "ScMwT5557_PUB.ReadT5557Card";
constexpr char kPublish[] = "ScMwT5557_PUB.PublishNewCard";
constexpr char kRecharge[] = "ScMwT5557_PUB.RechargeCard";

int64_t Raise(const Arguments&) { throw std::runtime_error("fault"); }

class T5557Cards : public testing::Test {
 protected:
  T5557Cards() {
    SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器9端口=5\n");
    for (const char* function : {kPublish, kRecharge, "ScMwT5557_PUB.RechargeCard3Price"}) {
      Outside().Script(function, 1);
    }
  }

  static void InsertCard(int32_t type, int32_t count16, int32_t count256, int32_t state = 0x40) {
    ScriptFill(kRead, 1,
               {{1, {{0, type}}},
                {5, {{0, 0x8012AB34}}},
                {6, {{0, count16}}},
                {7, {{0, 1999}}},
                {8, {{0, count256}}},
                {10, {{0, state}}}});
  }

  static int Write(const Keys& meter, const Keys& card = {}) {
    return WriteMeters(
        {WithTariff(meter)},
        Merged(card, {{"VendorID", "25"}, {"SysCode", "7781"}, {"CardID", "0012AB34"}}));
  }
};

TEST_F(T5557Cards, Reads) {
  const auto read = [](int32_t type, int32_t state, const char* times) {
    InsertCard(type, 0, 0, state);
    return Pick(ReadMeters({{{"TradeTimes", times}, {"Runstats", "9"}}}, {{"VendorID", "25"}}),
                {"Runstats", "LastBuyQty", "MetStatus"});
  };
  EXPECT_EQ(read(288, 0, "0"), "0 50 |||0||0||00|IC卡|");
  EXPECT_EQ(read(298, 0, "1"), "1 50 |||0||0||00|IC卡|");
  EXPECT_EQ(read(289, 0x40, "1"), "0 19.99 正常");
  EXPECT_EQ(read(289, 0x80, "1"), "0 19.99 正常 阀门关 有透支");
  EXPECT_EQ(Pick(Identify("25"), {"CardID", "SysCode"}), "8012AB34 7781");
  EXPECT_EQ(Outside().calls.at(0).arguments[0].number, 5);

  for (const auto& [answer, id] : {tuple(0, -99), tuple(7, -7), tuple(-4, -4)}) {
    Outside().Script(kRead, answer);
    EXPECT_EQ(IdOf(Identify("25")), id);
  }
  Outside().Script(kRead, Raise);
  EXPECT_EQ(IdOf(Identify("25")), -99);
}

// 0x7781 is 30593, 0x31952684 is 831858308 and 0x0012AB34 is 1223476.
TEST_F(T5557Cards, AnAccountIsIssuedAndThenCharged) {
  const std::string publish = std::string(kPublish) + "(5, 0, 30593, 831858308, 1223476)";
  ASSERT_EQ(Write({{"iOpert", "1"}, {"TradeTimes", "275"}, {"Price3", "0"}}), 1);
  EXPECT_EQ(Outside().Shown(),
            (Lines{publish,
                   "ScMwT5557_PUB.RechargeCard3Price(5, 298, 831858308, 1223476, 5000, 3, "
                   "19, 11, 22, 1250, 2250, 2250)"}));
  ASSERT_EQ(Write({{"iOpert", "3"}, {"TradeTimes", "0"}}), 1);
  EXPECT_EQ(Outside().Shown(), Lines{publish});

  SaveKeys("[Cardix]\nCardSystemCode=00000102");
  ASSERT_EQ(Write({{"TradeTimes", "1"}, {"Amount2", "0"}, {"LastBuyQty", "19.99"}},
                  {{"CardID", "FFFFFFFE"}}),
            1);
  EXPECT_EQ(Outside().Shown(),
            Lines{"ScMwT5557_PUB.RechargeCard(5, 288, 258, -2, 1999, 1, 1, 11, 1250, 2250)"});
}

TEST_F(T5557Cards, ASaleMustFollowTheCardsCount) {
  for (const auto& [count16, count256, id] :
       {tuple(0, 16, 1), tuple(1, 16, -40), tuple(0, 0, -40)}) {
    InsertCard(289, count16, count256);
    EXPECT_EQ(Write({{"TradeTimes", "17"}}), id);
    EXPECT_EQ(Outside().calls.size(), id == 1 ? 2u : 1u);
  }
}

TEST_F(T5557Cards, AFailedCallIsNeverASale) {
  Outside().Script(kRecharge, Raise);
  EXPECT_EQ(Write({{"iOpert", "1"}, {"Amount2", "11"}}), -99);
  Outside().Script(kPublish, 6);
  EXPECT_EQ(Write({{"iOpert", "4"}}), -6);
  EXPECT_EQ(Outside().calls.size(), 1u);
}

TEST_F(T5557Cards, ABadRequestLeavesTheCardAlone) {
  int row = 0;
  for (const auto& [meter, card, id] : std::vector<tuple<Keys, Keys, int>>{
           {{{"Amount1", "100"}}, {}, -129},
           {{{"Amount2", "100"}}, {}, -129},
           {{{"iOpert", "2"}, {"TradeTimes", "0"}, {"LastBuyQty", "0"}}, {}, -99},
           {{{"TradeTimes", "0"}}, {}, -1000},
           {{{"LastBuyQty", "21474837"}}, {}, -1000},
           {{{"LastBuyQty", "-5"}}, {}, -1000},
           {{{"Amount1", "-1"}}, {}, -1000},
           {{{"Amount1", "-2147483648"}}, {}, -1000},
           {{{"Price1", "-1.5"}}, {}, -1000},
           {{{"TradeTimes", "65536"}}, {}, -1000},
           {{{"TradeTimes", "-1"}}, {}, -1000},
           {{}, {{"CardID", "10012AB34"}}, -1000},
           {{}, {{"CardID", "001-12"}}, -17},
           {{}, {{"SysCode", ""}}, -17}}) {
    SCOPED_TRACE(row++);
    EXPECT_EQ(Write(Merged(meter, {{"iOpert", "1"}}), card), id);
    EXPECT_EQ(Outside().Shown(), Lines{});
  }
  EXPECT_EQ(WriteMeters({{}, {}}, {{"VendorID", "25"}, {"CardID", "12"}}), -1000);
  EXPECT_EQ(IdOf(ReadMeters({{{"TradeTimes", "65537"}}}, {{"VendorID", "25"}})), -1000);
  SaveKeys("[Cardix]\nCardSystemCode=12");
  EXPECT_EQ(Write({}), -17);
  for (const auto& [how, file] : WaysToRefuse("Cardix", "CardSystemCode", "00000102")) {
    SaveKeyFile(file);
    EXPECT_EQ(Write({}), -17) << how;
  }
  EXPECT_EQ(Outside().Shown(), Lines{});
}

}  // namespace
}  // namespace vorn::test
