#include <tuple>

#include "control/Shell.h"
#include "tests/control/Records.h"
#include "tests/control/shell/ScriptedCardLibrary.h"

namespace vorn::test {
namespace {

using sim::Outside;
using std::tuple;

using OwnWrite = ScriptedCardLibrary;

int Write(const std::vector<Keys>& meters, const Keys& card = {}) {
  return IdOf(control::WriteCard(CardRequest(kJson, card, meters)));
}

Keys Meter(const char* type, const char* order, const char* purchase = "50") {
  return {{"HeadID", type}, {"MetOrder", order}, {"LastBuyQty", purchase}};
}

TEST_F(OwnWrite, TheReaderIsClosedBeforeAWriteOpensItsPort) {
  EXPECT_EQ(Write({{}}, {{"NewArea", "9"}}), 1);
  EXPECT_EQ(Outside().Shown().at(3), "WriteNewAreaCode(3, 103, 9)");
  EXPECT_EQ(TakeCalls(),
            "OpenComm(3) ReadPubData(0) CloseComm() WriteNewAreaCode(3) WriteUserData(3)");
  for (const char* operation : {"1", "3", "4"}) {
    EXPECT_EQ(Write({{{"iOpert", operation}}}), 1);
    EXPECT_EQ(TakeCalls(), *operation == '4'
                               ? "OpenComm(3) ReadPubData(0) CloseComm() WriteUserData(3)"
                               : "OpenComm(3) CloseComm() WriteUserData(3)");
  }

  Outside().Script("WriteUserData", -22);
  EXPECT_EQ(Write({{}}), -22);
  Outside().Script("WriteNewAreaCode", -3);
  EXPECT_EQ(Write({{}}, {{"NewArea", "9"}}), -1);
  // The card refused its code.
  Outside().Script("WriteNewAreaCode", -4);
  EXPECT_EQ(Write({{}}, {{"NewArea", "9"}}), -4);
  Outside().Script("OpenComm", VORN_ERROR);
  EXPECT_EQ(Write({{}}), -1);
}

TEST_F(OwnWrite, RecordsTakeTheirPlacesInTheList) {
  const Keys water{{"HeadID", "213"},    {"MetOrder", "4"},  {"TotalDosage", "150.5"},
                   {"HoardQty", "99.5"}, {"MeterMode", "1"}, {"StepCycle", "3"},
                   {"Price1", "1.5"},    {"Price2", "2.5"},  {"Price3", "3.5"},
                   {"Price4", "4.5"},    {"Amount1", "11"},  {"Amount2", "12"},
                   {"Amount3", "13"},    {"Amount4", "14"},  {"StepDateTime", "2024-01-02"},
                   {"ParamVersion", "9"}};
  InsertCard(7, 2, 12345);
  EXPECT_EQ(Write({water, Meter("311", "2"), {{"Multiply", "40"}, {"Surplus", "6.5"}}},
                  {{"CardVersion", "5"}, {"CardID", "002-0000012345"}}),
            1);
  EXPECT_EQ(Passed<TPubData>("ReadPubData").MeterType, 213);
  EXPECT_EQ(Outside().Shown().back(),
            "WriteUserData(3, <208 bytes>, null, null, null, <224 bytes>, null, <96 bytes>, null, "
            "null, null, null)");
  const auto e = Passed<TEData>("WriteUserData", 1);
  EXPECT_EQ(tuple(e.AreaCode, e.CardType, e.UserNo, e.MeterType, e.Multiply, e.MetConst,
                  e.CurrentLoad, e.AlertLevel1, e.AlertLevel2, e.TotalDosage, e.Surplus),
            tuple(7, 2, 12345, 103, 40, 1600, 8800, 20, 10, 150, 6.5));
  const auto w = Passed<TWData>("WriteUserData", 5);
  EXPECT_EQ(tuple(w.AreaCode, w.CardType, w.UserNo, w.MeterType, w.Slot, w.AlertLevel1,
                  w.AlertLevel2, w.TradeTimes, w.Amount, w.TotalDosage, w.HoardQty),
            tuple(7, 2, 12345, 213, 4, 20, 10, 3, 150, 150, 100));
  EXPECT_EQ(tuple(w.StepMode, w.Price0, w.Price[0], w.Price[1], w.Price[2], w.Price[3],
                  w.StepQty[0], w.StepQty[1], w.StepQty[2], w.StepQty[3], w.StepDateTime,
                  w.ParamVersion, w.CardVersion),
            tuple(2, 1.5, 1.5, 2.5, 3.5, 4.5, 11, 12, 13, 14, 45293, 9, 5));
  const auto o = Passed<TOData>("WriteUserData", 7);
  EXPECT_EQ(tuple(o.AreaCode, o.CardType, o.UserNo, o.MeterType, o.Slot),
            tuple(7, 2, 12345, 311, 2));

  InsertCard(7, 1, 12345);

  for (const auto& [mode, cycle, step_mode] : {tuple("0", "3", 0), tuple("1", "0", 1)}) {
    Write({Merged({{"MeterMode", mode}, {"StepCycle", cycle}}, water)});
    EXPECT_EQ(Passed<TWData>("WriteUserData", 5).StepMode, step_mode);
  }
}

TEST_F(OwnWrite, TheOperationDecidesModeCountAndQuantity) {
  struct Case {
    const char *type, *operation, *times, *inserted;
    tuple<int, int, float> expected;  // OperMode or WriteHeader, TradeTimes, BuyQty or Amount
  };
  for (const Case& c :
       {Case{"103", "1", "3", "0", {1, 3, 150}}, {"103", "2", "1", "0", {1, 1, 150}},
        {"103", "2", "0", "0", {0, 0, 150}},     {"103", "3", "3", "1", {2, 3, 150}},
        {"105", "3", "1", "0", {1, 1, 150}},     {"113", "3", "1", "0", {2, 1, 150}},
        {"103", "4", "3", "0", {1, 3, 150}},     {"101", "1", "3", "0", {1, 3, 50}},
        {"101", "2", "3", "0", {0, 2, 50}},      {"101", "2", "1", "0", {1, 0, 50}},
        {"101", "3", "3", "0", {2, 3, 50}},      {"101", "3", "3", "1", {2, 2, 50}},
        {"101", "3", "0", "1", {1, 0, 50}},      {"102", "3", "3", "0", {1, 3, 50}},
        {"102", "4", "3", "0", {1, 2, 50}},      {"203", "1", "3", "0", {1, 3, 150}},
        {"203", "2", "2", "0", {0, 2, 150}},     {"203", "2", "1", "0", {1, 1, 150}},
        {"203", "3", "3", "0", {1, 3, 150}},     {"203", "4", "3", "0", {1, 3, 150}}}) {
    SCOPED_TRACE(testing::Message() << c.type << ' ' << c.operation << ' ' << c.times);
    ASSERT_EQ(Write({{{"HeadID", c.type},
                      {"iOpert", c.operation},
                      {"TradeTimes", c.times},
                      {"isInsert", c.inserted}}}),
              1);
    if (*c.type == '1') {
      const auto e = Passed<TEData>("WriteUserData", 1);
      EXPECT_EQ(tuple(e.OperMode, e.TradeTimes, e.BuyQty), c.expected);
    } else {
      const auto w = Passed<TWData>("WriteUserData", 2);
      EXPECT_EQ(tuple(w.WriteHeader, w.TradeTimes, w.Amount), c.expected);
    }
  }

  // The own family's cards keep the low bits of a purchase count.
  ASSERT_EQ(Write({{{"HeadID", "203"}, {"iOpert", "2"}, {"TradeTimes", "65539"}}}), 1);
  EXPECT_EQ(Passed<TWData>("WriteUserData", 2).TradeTimes, 3);
  ASSERT_EQ(Write({{{"HeadID", "101"}, {"iOpert", "2"}, {"TradeTimes", "65539"}}}), 1);
  EXPECT_EQ(Passed<TEData>("WriteUserData", 1).TradeTimes, 2);
}

TEST_F(OwnWrite, ASaleReachesOnlyItsOwnersCard) {
  struct Case {
    std::vector<Keys> meters;
    const char* card_id;
    int32_t card_area;
    int64_t card_user;
    int id;
  };
  const Keys sale, water = Meter("203", "1");
  for (const Case& c : {Case{{sale}, "001-0000012345", 7, 12346, -12},
                        {{sale}, "001-0000012345", 8, 12345, -12},
                        {{water}, "001-0000012345", 7, 12346, -12},
                        {{sale, Meter("311", "1")}, "001-0000012345", 7, 12346, -12},
                        {{sale}, "001-0016777217", 7, 1, -12},
                        {{Meter("102", "1"), water}, "001-0016777217", 7, 1, 1},
                        {{sale}, "001-9912345678", 7, 12'345'678, 1},
                        {{water}, "001-9912345678", 7, 9'912'345'678, 1},
                        {{{{"TradeTimes", "1"}}}, "001-0000012345", 8, 12346, 1},
                        // Cut to 1 and 0, they would be the first sale, which needs no owner.
                        {{{{"TradeTimes", "65537"}}}, "001-0000012345", 8, 12346, -1000},
                        {{water, Merged({{"TradeTimes", "65536"}}, Meter("203", "2"))},
                         "001-0000012345",
                         8,
                         12346,
                         -1000},
                        {{{{"iOpert", "4"}}}, "001-0000012345", 8, 12346, 1}}) {
    InsertCard(c.card_area, 1, c.card_user);
    EXPECT_EQ(Write(c.meters, {{"CardID", c.card_id}, {"NewArea", "9"}}), c.id) << c.card_user;
    EXPECT_EQ(Contains(TakeCalls(), "Write"), c.id == 1);
  }
}

// The card type counts in full, and in every group, as it does when the card is read; but not on
// the T5557 cards, which keep none, unless a meter of the request is on a card that keeps one.
TEST_F(OwnWrite, ASaleReachesOnlyACardOfItsCardType) {
  const Keys sale, water = Meter("203", "1");
  int row = 0;
  for (const auto& [meters, compared] : std::vector<tuple<std::vector<Keys>, bool>>{
           {{sale}, true},
           {{water}, true},
           {{Meter("102", "1"), water}, true},
           {{Meter("122", "1")}, false},
           {{Meter("218", "1")}, false},
           {{Meter("213", "1"), Meter("216", "2")}, false},
           {{Meter("213", "1"), Meter("311", "1")}, true}}) {
    ++row;
    for (const int card_type : {1, 2, 257}) {
      const int id = compared && card_type != 1 ? -12 : 1;
      InsertCard(7, card_type, 12345);
      EXPECT_EQ(Write(meters, {{"NewArea", "9"}}), id) << "row " << row << ", type " << card_type;
      EXPECT_EQ(Contains(TakeCalls(), "Write"), id == 1);
    }
  }
}

TEST_F(OwnWrite, NothingIsWrittenUnlessEveryEntryCanBe) {
  const Keys w1 = Meter("203", "1"), w2 = Meter("203", "2"), w3 = Meter("203", "3"), sale;
  int row = 0;
  for (const auto& [meters, id] :
       std::vector<tuple<std::vector<Keys>, int>>{{{sale, w1, w2, w3, Meter("203", "4")}, -1000},
                                                  {{sale, w1, w2, w3, Meter("203", "4", "0")}, 1},
                                                  {{sale, Meter("401", "1", "-5")}, -1000},
                                                  {{sale, Meter("401", "1", "0")}, 1},
                                                  {{sale, Meter("104", "2", "0")}, -1000},
                                                  {{Meter("104", "2", "0"), sale}, 1},
                                                  {{w1, w1}, -1000},
                                                  {{Meter("311", "6"), Meter("311", "6")}, -1000},
                                                  {{Meter("203", "0", "0")}, -1000},
                                                  {{Meter("203", "5", "0")}, -1000},
                                                  {{Meter("311", "7", "0")}, -1000},
                                                  {{{{"TotalDosage", "4294967446"}}}, -1000},
                                                  {{{{"iOpert", "5"}}}, -9999},
                                                  {{sale, Merged({{"iOpert", "0"}}, w1)}, -9999}}) {
    EXPECT_EQ(Write(meters, {{"NewArea", "9"}}), id) << "row " << row++;
    EXPECT_EQ(TakeCalls().empty(), id != 1);
  }
  EXPECT_EQ(Write({sale}, {{"NewArea", "9"}, {"CardID", "001-x"}}), -17);
  // Its first ten digits would be another customer.
  EXPECT_EQ(Write({sale}, {{"NewArea", "9"}, {"CardID", "001-00000123456"}}), -1000);
  // Cut to fit their fields, the first three would be other values.
  for (const Keys& changes : std::vector<Keys>{{{"CurrentLoad", "3000000"}},
                                               {{"Multiply", "-3"}},
                                               {{"Met_Const", "4294967296"}},
                                               {{"LastBuyQty", "-5"}},
                                               WithTariff({{"Price1", "-1.5"}}),
                                               WithTariff({{"Amount4", "-1"}})}) {
    EXPECT_EQ(Write({Merged(changes, Meter("101", "1"))}), -1000) << changes.begin()->first;
  }
  EXPECT_EQ(Write({Meter("203", "1", "-5")}), -1000);
  // Cut to fit, they would be 9 and 1.
  EXPECT_EQ(Write({sale}, {{"NewArea", "4294967305"}}), -1000);
  EXPECT_EQ(Write({sale}, {{"NewArea", "9"}, {"CardVersion", "4294967297"}}), -1000);
  EXPECT_EQ(TakeCalls(), "");
}

TEST_F(OwnWrite, BindUserCards) {
  EXPECT_EQ(control::BindUser(9'876'543'210), 0);
  const auto e = Passed<TEData>("WriteUserData");
  EXPECT_EQ(tuple(e.AreaCode, e.CardType, e.UserNo, e.MeterType, e.MetConst, e.CurrentLoad,
                  e.AlertLevel2, e.AlertLevel1, e.Multiply, e.TradeTimes, e.OperMode, e.BuyQty),
            tuple(200, 1, 9'876'543'210, 130, 1600, 8, 2, 5, 1, 1, 0, 0));
  EXPECT_EQ(TakeCalls(), "OpenComm(1) CloseComm() WriteUserData(1)");

  InsertCard(200, 1, 9'876'543'210);
  EXPECT_EQ(control::GetBindUser(), 9'876'543'210);
  EXPECT_EQ(Passed<TPubData>("ReadPubData").AreaCode, 200);
  EXPECT_EQ(TakeCalls(), "OpenComm(1) ReadPubData(0) CloseComm()");
  Outside().Script("ReadPubData", -5);
  EXPECT_EQ(control::GetBindUser(), -5);
  Outside().Script("OpenComm", VORN_ERROR);
  EXPECT_EQ(tuple(control::BindUser(1), control::GetBindUser()), tuple(-1, -1));
}

}  // namespace
}  // namespace vorn::test
