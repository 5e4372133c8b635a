#include "tests/control/Records.h"

namespace vorn::test {
namespace {

constexpr char kMake[] = "GWSD.Make_User_Card_Loh_sm1";

class CpuCard : public testing::Test {
 protected:
  CpuCard() {
    Outside().Script("GWSD.OpenCom", 1);
    Outside().Script(kMake, 0);
    InsertCard();
  }

  // Alarms at 10 and 2.5, 19.99 bought for the 3rd time; the meter has 1.5 left and counts 4.
  static void InsertCard(const Fields& parameters = {}, const Fields& purchase = {},
                         const Fields& meter_data = {}) {
    const std::string filler(100, '7');
    ScriptFill("GWSD.ReadUser", 0,
               {{0, {{0, filler.c_str()}, {34, "0010000000025000"}, {72, "00000012AB34"}}},
                {0, parameters},
                {1, {{0, "000007CF00000003"}}},
                {1, purchase}});
    ScriptFill("GWSD.ReadUserF", -5,
               {{0, {{0, filler.c_str()}, {46, "0000009600000004"}}}, {0, meter_data}});
  }

  static std::string Read(const char* times = "3") {
    return Pick(
        ReadMeters({{{"HeadID", "143"}, {"TradeTimes", times}, {"Runstats", "9"}}}),
        {"ID", "Runstats", "TradeTimes", "LastBuyQty", "Surplus", "AlertLevel1", "AlertLevel2"});
  }

  static Keys Meter(const Keys& changes = {}) {
    return Merged(changes, {{"HeadID", "143"}, {"MeterCode", "123"}});
  }

  static int Write(const Keys& changes, const char* card_id = "00000012AB34") {
    return WriteMeters({Meter(changes)}, {{"CardID", card_id}});
  }

  static std::string Sent(size_t argument) { return std::string(AsText(Received(1, argument))); }
};

TEST_F(CpuCard, ItIsIdentifiedWhenTheCardLibraryFindsNothing) {
  EXPECT_EQ(Pick(Identify("1"), {"CardID", "SysCode"}), "00000012AB34 ");
  Outside().Script("GWSD.ReadUser", 6);
  EXPECT_EQ(IdOf(Identify("1")), -6);

  Outside().Script("GWSD.OpenCom", 0);
  EXPECT_EQ(IdOf(Identify("1")), -1);
  EXPECT_EQ(Outside().Shown(), (Lines{"OpenComm(0)", "GWSD.OpenCom(100)", "GWSD.CloseCom(100)"}));
}

TEST_F(CpuCard, AReadTakesTheValuesOnlyAfterTheMeterHasLeftItsMark) {
  EXPECT_EQ(Read(), "1 0 4 19.99 1.5 10 2.5");
  EXPECT_EQ(Outside().Shown(),
            (Lines{"GWSD.OpenCom(100)",
                   "GWSD.ReadUser(<517 bytes>, <517 bytes>, <517 bytes>, <517 bytes>)",
                   "GWSD.ReadUserF(<517 bytes>)", "GWSD.CloseCom(100)"}));
  EXPECT_EQ(Read("0"), "1 0 0 50 0 20 10");

  InsertCard({}, {}, {{46, "FFFFFF9C"}});
  EXPECT_EQ(Read(), "1 0 4 19.99 -1 10 2.5");
  for (const char* mark : {"0000000000", "FFFFFFFFFF"}) {
    InsertCard({}, {}, {{84, mark}});
    EXPECT_EQ(Read(), "1 1 3 50 0 20 10");
  }
}

TEST_F(CpuCard, AFieldThatDoesNotConvertFailsTheRead) {
  int row = 0;
  for (const auto& [parameters, purchase, meter_data] :
       std::vector<tuple<Fields, Fields, Fields>>{{{{34, "A"}}, {}, {}},
                                                  {{{59, "A"}}, {}, {}},
                                                  {{{58, '\0'}}, {}, {}},
                                                  {{}, {{0, "G"}}, {}},
                                                  {{}, {{14, '\0'}}, {}},
                                                  {{}, {}, {{53, "G"}}},
                                                  {{}, {}, {{54, "G"}}}}) {
    InsertCard(parameters, purchase, meter_data);
    EXPECT_TRUE(Read().starts_with("-1 ")) << row++;
  }
}

TEST_F(CpuCard, ASaleIsFourFrames) {
  ASSERT_EQ(Write(WithTariff({{"HeadID", "144"},
                              {"StepDateTime", "2024-05-06 07:08:09"},
                              {"AlertLevel1", "10"},
                              {"AlertLevel2", "0.125"},
                              {"Multiply", "40"}})),
            1);
  EXPECT_EQ(Sent(0),
            "68010027028300000000240506070809000010000000001300004000000100000000012300000012AB3402"
            "6F16");
  EXPECT_EQ(Sent(1), "0000138800000003");
  const std::string prices = "00012500000225000003250000042500" + std::string(472, '0');
  EXPECT_EQ(Sent(2), "680100FC" + prices + "9B16");
  EXPECT_EQ(Sent(3), "681100FC" + prices + "AB16");
  EXPECT_TRUE(Outside().Shown().at(1).ends_with(", \"00000012AB34\", 1)"));

  ASSERT_EQ(Write({}, "123"), 1);
  EXPECT_EQ(Sent(0),
            "680100270183000000009912300000000000200000001000000001000001000000000123123021F16");
  EXPECT_TRUE(Outside().Shown().at(1).ends_with(", \"123\", 0)"));

  Write({{"iOpert", "4"}});
  EXPECT_EQ(Sent(0).substr(84, 2), "01");
  Write({{"iOpert", "3"}, {"TradeTimes", "1"}});
  EXPECT_EQ(Sent(0).substr(84, 2), "03");
}

TEST_F(CpuCard, TheAmountIsCutAsADecimal) {
  for (const auto& [amount, digits] : {tuple("19.99", "000007CF"), tuple("12.345", "000004D2"),
                                       tuple("0.29", "0000001D"), tuple("9.999999", "000003E7")}) {
    ASSERT_EQ(Write({{"LastBuyQty", amount}}), 1);
    EXPECT_EQ(Sent(1).substr(0, 8), digits);
  }
}

TEST_F(CpuCard, FailedWrites) {
  for (const Keys& changes : std::vector<Keys>{{{"MeterCode", "1234567890123"}},
                                               {{"LastBuyQty", "-1"}},
                                               {{"LastBuyQty", "42949673"}},
                                               {{"AlertLevel1", "1000000"}},
                                               {{"iOpert", "100"}},
                                               {{"Multiply", "-3"}},
                                               // Cut to 1, the sale would open the account.
                                               {{"TradeTimes", "65537"}},
                                               WithTariff({{"Amount1", "-1"}}),
                                               WithTariff({{"Price4", "10000"}})}) {
    EXPECT_EQ(Write(changes), -1000) << changes.begin()->second;
    EXPECT_EQ(Outside().Shown(), Lines{});
  }
  EXPECT_EQ(Write({}, "1234567890123"), -1000);
  EXPECT_EQ(WriteMeters({Meter(), Meter()}, {{"CardID", "12"}}), -1000);
  EXPECT_EQ(Write({{"MeterCode", "M1"}}), -1);

  Outside().Script(kMake, 7);
  EXPECT_EQ(Write({}), -7);
  Outside().Script(kMake, [](const Arguments&) -> int64_t { throw std::runtime_error("fault"); });
  EXPECT_EQ(Write({}), -1);
  EXPECT_EQ(Outside().Shown().back(), "GWSD.CloseCom(100)");
}

}  // namespace
}  // namespace vorn::test
