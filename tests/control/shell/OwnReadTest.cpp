#include <cmath>
#include <tuple>

#include "control/Shell.h"
#include "control/adapters/Helpers.h"
#include "tests/control/shell/ScriptedCardLibrary.h"

namespace vorn::test {
namespace {

using sim::Outside;
using std::tuple;

using OwnRead = ScriptedCardLibrary;

constexpr double kToday = 45641;  // 15 December 2024, as on the simulated clock.

std::string Read(const std::vector<Keys>& meters, const Keys& card = {}) {
  return control::ReadCard(CardRequest(kXml, card, meters));
}

TEST_F(OwnRead, TheIdentityHasTheWholeUserNumber) {
  InsertCard(65535, 12, 9'912'345'678);
  EXPECT_EQ(Pick(control::ReadCard_ID(CardRequest(kXml, {})), {"SysCode", "CardID"}),
            "65535 012-9912345678");
  EXPECT_EQ(Passed<TPubData>("ReadPubData").AreaCode, 1);
}

TEST_F(OwnRead, OnlyTheRequestsCardIsRead) {
  for (const auto& [sys_code, card_id, user_no, id] :
       std::vector<tuple<std::string, std::string, int64_t, int>>{
           {"7", "001-0012345678", 12'345'678, 1},
           {"7", "001-9912345678", 12'345'678, 1},
           {"7", "001-9912345678", 9'912'345'678, 1},
           {"7", "001-9812345678", 12'345'678, -12},
           {"8", "001-0012345678", 12'345'678, -12},
           {"7", "002-0012345678", 12'345'678, -12},
           // A CardID that is no card type and user number is refused as a write refuses it.
           {"7", "abc-0012345678", 12'345'678, -17},
           {"7", "001-x", 0, -17},
           {"7", "1-12345", 12345, -17}}) {
    InsertCard(7, 1, user_no);
    EXPECT_EQ(IdOf(Read({{}}, {{"SysCode", sys_code}, {"CardID", card_id}})), id) << card_id;
    EXPECT_EQ(TakeCalls(), id == 1 ? "OpenComm(3) ReadPubData(0) ReadEData(0) CloseComm()"
                                   : "OpenComm(3) ReadPubData(0) CloseComm()");
  }
  Outside().Script("OpenComm", VORN_ERROR);
  EXPECT_EQ(IdOf(Read({{}})), -1);
}

// Only a meter of the request tells whether its card keeps a card type. A request that names none
// of the family's meters, or only meters on T5557 cards, has no say over the card type.
TEST_F(OwnRead, TheCardTypeCountsUnlessTheRequestIsForACardThatKeepsNone) {
  const Keys other{{"HeadID", "401"}}, tag{{"HeadID", "122"}}, sle{{"HeadID", "103"}};
  for (const auto& [meters, id] : std::vector<tuple<std::vector<Keys>, int>>{{{other}, -12},
                                                                             {{other, other}, -12},
                                                                             {{tag}, 1},
                                                                             {{other, tag}, 1},
                                                                             {{tag, sle}, -12}}) {
    InsertCard(7, 1, 12345);
    EXPECT_EQ(IdOf(Read(meters, {{"CardID", "002-0000012345"}})), id) << meters.size();
  }
}

TEST_F(OwnRead, AnErrorIsNoSuccessAndClosesTheReader) {
  ScriptRead<TEData>("ReadEData", 0, [](TEData& rec) { rec.ReadingDate = NAN; });
  EXPECT_EQ(IdOf(Read({{}})), -17);
  EXPECT_EQ(TakeCalls(), "OpenComm(3) ReadPubData(0) ReadEData(0) CloseComm()");
}

TEST_F(OwnRead, TheLibraryGetsTheKeysOfEachMeter) {
  InsertCard(7, 2, 16'777'217);
  Read({{{"HeadID", "213"}, {"MetOrder", "2"}, {"HoardQty", "9.5"}},
        {{"HeadID", "101"}, {"Multiply", "40"}, {"AlertLevel1", "20.5"}},
        {{"HeadID", "311"}, {"MetOrder", "6"}}},
       {{"CardID", "002-0016777217"}});
  EXPECT_EQ(Passed<TPubData>("ReadPubData").MeterType, 213);
  const auto e = Passed<TEData>("ReadEData");
  EXPECT_EQ(tuple(e.AreaCode, e.CardType, e.UserNo, e.MeterType, e.TradeTimes, e.Multiply,
                  e.MetConst, e.CurrentLoad, e.AlertLevel1, e.AlertLevel2),
            tuple(7, 2, 1, 101, 3, 40, 1600, 8800, 20, 10));
  const auto w = Passed<TWData>("ReadWData");
  EXPECT_EQ(tuple(w.AreaCode, w.CardType, w.UserNo, w.MeterType, w.Slot, w.TradeTimes, w.StepMode,
                  w.AlertLevel1, w.AlertLevel2, w.HoardQty, w.Amount),
            tuple(7, 2, 16'777'217, 213, 2, 3, 1, 20, 10, 9.5, 150));
  const auto o = Passed<TOData>("ReadOData");
  EXPECT_EQ(tuple(o.AreaCode, o.CardType, o.UserNo, o.MeterType, o.Slot),
            tuple(7, 2, 16'777'217, 311, 6));

  Read({{}}, {{"CardID", "002-0016777217"}});
  EXPECT_EQ(Passed<TPubData>("ReadPubData").MeterType, 0);
  EXPECT_EQ(Passed<TEData>("ReadEData").UserNo, 16'777'217);

  // Cut to fit the request, they would reach the library as 65533 and -1294967296, and a count of
  // 0 would pass the meter over.
  TakeCalls();
  for (const auto& [name, value] :
       Keys{{"Multiply", "-3"}, {"CurrentLoad", "3000000"}, {"TradeTimes", "65536"}}) {
    EXPECT_EQ(IdOf(Read({{{"HeadID", "101"}, {name, value}}}, {{"CardID", "002-0016777217"}})),
              -1000);
  }
  EXPECT_EQ(TakeCalls(), "");
  // Any other count keeps its low bits.
  Read({{{"HeadID", "101"}, {"TradeTimes", "65537"}}}, {{"CardID", "002-0016777217"}});
  EXPECT_EQ(Passed<TEData>("ReadEData").TradeTimes, 1);
}

TEST_F(OwnRead, ElectricityResults) {
  struct Case {
    const char* type;
    const char* times;
    int32_t code, card_times, card_total;
    const char* expected;  // ID, Runstats, TradeTimes, TotalDosage, Surplus, LastBuyQty, HoardQty
  };
  for (const Case& c : {Case{"103", "3", 0, 0, 150, "1 0 3 150 30.5 0 0"},
                        {"105", "3", 0, 0, 100, "1 2 3 100 30.5 0 0"},
                        {"113", "3", 0, 0, 100, "1 0 3 100 30.5 0 0"},
                        {"103", "3", -15, 0, 100, "1 1 3 100 30.5 120 0"},
                        {"103", "0", -15, 0, 100, "1 0 0 100 30.5 120 0"},
                        {"101", "3", -13, 3, 100, "1 4 3 100 30.5 0 0"},
                        {"102", "3", -36, 3, 100, "1 4 3 100 30.5 0 0"},
                        {"102", "3", -10, 3, 100, "1 4 3 100 30.5 0 0"},
                        {"101", "5", 0, 5, 100, "1 0 5 100 30.5 0 0"},
                        {"101", "5", 0, 4, 100, "1 1 5 100 30.5 0 0"},
                        {"102", "5", 0, 2, 100, "1 4 2 100 30.5 0 0"},
                        {"102", "0", -1, 0, 100, "1 0 0 150 0 50 9"}}) {
    ScriptRead<TEData>("ReadEData", c.code, [c](TEData& rec) {
      rec.TradeTimes = c.card_times;
      rec.TotalDosage = c.card_total;
      rec.Surplus = 30.5;
    });
    const std::string answer =
        Read({{{"HeadID", c.type}, {"TradeTimes", c.times}, {"HoardQty", "9"}, {"Runstats", "8"}}});
    EXPECT_EQ(Pick(answer, {"ID", "Runstats", "TradeTimes", "TotalDosage", "Surplus", "LastBuyQty",
                            "HoardQty"}),
              c.expected)
        << c.type << ' ' << c.code;
    EXPECT_EQ(ValueIn(answer, "MetStatus") == "|||0||0||00|IC卡|", c.code != 0);
  }
}

TEST_F(OwnRead, WaterResults) {
  struct Case {
    const char* type;
    int32_t code;
    float card_total;
    const char* expected;  // Runstats, TotalDosage, TradeTimes, the alert levels, Surplus, HoardQty
  };
  for (const Case& c : {Case{"203", 0, 150.4f, "0 150 4 6 5 30 78"},
                        {"203", 0, 99.6f, "2 100 4 6 5 30 78"},
                        {"216", 0, 99.6f, "0 150 4 6 5 30 78"},
                        {"203", -15, 0, "1 150 4 6 5 30 78"},
                        {"203", -65, 0, "1 150 4 6 5 30 78"},
                        {"203", -66, 0, "1 150 4 6 5 30 78"},
                        {"203", -74, 0, "1 150 4 6 5 30 78"}}) {
    ScriptRead<TWData>("ReadWData", c.code, [c](TWData& rec) {
      rec.TotalDosage = c.card_total;
      rec.TradeTimes = 4;
      rec.AlertLevel1 = 6;
      rec.AlertLevel2 = 5;
      rec.Surplus = 30.5;
      rec.HoardQty = 77.5;
    });
    EXPECT_EQ(
        Pick(Read({{{"HeadID", c.type}}}), {"Runstats", "TotalDosage", "TradeTimes", "AlertLevel1",
                                            "AlertLevel2", "Surplus", "HoardQty"}),
        c.expected)
        << c.type << ' ' << c.code;
  }
}

TEST_F(OwnRead, ThirdFamilyResults) {
  for (const auto& [code, date, expected] :
       {tuple(0, kToday - 7, "0 123.5 正常|||0||0||00|IC卡|2024-12-08"),
        tuple(0, kToday - 8, "1 123.5 正常|||0||0||00|IC卡|2024-12-07"),
        tuple(0, kToday + 9, "1 123.5 正常|||0||0||00|IC卡|2024-12-24"),
        tuple(-74, kToday, "1 123.5 |||0||0||00|IC卡|")}) {
    ScriptRead<TOData>("ReadOData", code, [day = date](TOData& rec) {
      rec.Reading = 123.45f;
      rec.ReadingDate = day;
    });
    EXPECT_EQ(Pick(Read({{{"HeadID", "301"}}}), {"Runstats", "TotalDosage", "MetStatus"}),
              expected);
  }
  EXPECT_EQ(control::RoundTo(2, -1.005), -1.01);
  EXPECT_EQ(control::RoundTo(2, 1.0049), 1);
}

TEST_F(OwnRead, StatusWords) {
  for (const auto& [type, bits, words] :
       {tuple("103", 0x100, "正常"), tuple("103", 0x14, " 窃电 继电器故障"),
        tuple("103", 0xEB, "存储器故障 计度器故障"), tuple("105", 0x80, " 电表盖被打开过"),
        tuple("203", 0x55, "检漏 阀超时 电压低 磁保护"),
        tuple("203", 0xAA, " 卡开关短路 数据异常 电压低")}) {
    const auto fill = [status = bits](auto& rec) {
      rec.StatusBits = status;
      rec.ReadingDate = kToday;
    };
    ScriptRead<TEData>("ReadEData", 0, fill);
    ScriptRead<TWData>("ReadWData", 0, fill);
    EXPECT_EQ(ValueIn(Read({{{"HeadID", type}}}), "MetStatus"),
              words + std::string("|||0||0||00|IC卡|2024-12-15"));
  }
}

TEST_F(OwnRead, TheLastMeterHandledDecidesTheAnswer) {
  Outside().Script("ReadEData", -23);
  const Keys failing, water{{"HeadID", "203"}}, unknown{{"HeadID", "401"}};
  EXPECT_EQ(Pick(Read({failing, water}), {"ID", "Runstats"}), "1 16");
  EXPECT_EQ(IdOf(Read({water, failing, unknown})), -23);
  EXPECT_EQ(IdOf(Read({failing, {{"HeadID", "101"}, {"TradeTimes", "0"}}})), -23);
  EXPECT_EQ(IdOf(Read({water, water, water, water, failing})), 1);

  TakeCalls();
  EXPECT_EQ(IdOf(Read({failing, {{"HeadID", "203"}, {"TradeTimes", "0"}}})), 1);
  EXPECT_EQ(TakeCalls(), "OpenComm(3) ReadPubData(0) ReadEData(0) CloseComm()");
}

}  // namespace
}  // namespace vorn::test
