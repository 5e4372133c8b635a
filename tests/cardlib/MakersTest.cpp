// What passes between the card library and other makers' libraries for a user card.
#include <cmath>
#include <stdexcept>

#include "platform/CodePage.h"
#include "simulator/Machine.h"
#include "tests/cardlib/Fixture.h"
#include "tests/cardlib/OutsideRecords.h"

namespace vorn::test {
namespace {

using sim::Outside;
using Makers = CardLibrary;

constexpr char kQbRead[] = "QBQuenEMeter.ReadUserCard";
constexpr char kQbMake[] = "QBQuenEMeter.MakeUserCard";
constexpr char kYhRead[] = "YHMeter.Read_Card";
constexpr char kYhWrite[] = "YHMeter.Write_Card";
constexpr char kOpen[] = "Project_dll.OPEN_COMMPORT";
constexpr char kBuy[] = "Project_dll.BUY_COMMPORT";
constexpr char kHyWrite[] = "HY_InterFace.HY_Write_W_Card";

// What Project_dll says of meters 1 and 2.
void ScriptTexts(const std::string& first, const std::string& second = "") {
  // The lambda keeps its own copy of the converted texts, because the script answers with a bare
  // pointer into them after this function has returned. A meter number other than 1 or 2 makes
  // at() throw.
  const std::array texts{platform::ToGbk(first), platform::ToGbk(second)};
  Outside().Script(kOpen, [texts](const auto& arguments) {
    return reinterpret_cast<intptr_t>(texts.at(arguments[1].number - 1).c_str());
  });
}

TEST_F(Makers, E132IsReadInHostUnitsUnlessTheClerkDeclinesABlacklistedUser) {
  // The numbers are byte offsets in the 64-byte record. Quantities there are in meter units, so
  // with a Multiply of 10 the 5 left and 7 used become 50 and 70, and the total is their sum, 120.
  // The date is only month and day.
  const Content card = {{20, uint16_t{3}}, {22, "0229"},     {30, "00120034"}, {38, "99"},
                        {40, 5},           {54, uint8_t{6}}, {56, 7}};
  TEData rec = With(Electric(132), &TEData::Multiply, 10);
  Content blacklisted = card;
  // Byte 55 marks the blacklisted user. Until a test sets answers_yes the question is declined:
  // the read gives -1 and leaves the record alone, as AlertLevel2 still being 10 shows.
  blacklisted.emplace_back(55, uint8_t{1});
  ScriptFill(kQbRead, blacklisted);
  EXPECT_EQ(Read(rec), -1);
  EXPECT_EQ(rec.AlertLevel2, 10);
  sim::Machine().answers_yes = true;
  EXPECT_EQ(Read(rec), 0);

  ScriptFill(kQbRead, card);
  ASSERT_EQ(Read(rec), 0);
  // Three reads have run but only two asked, since the last card has no mark.
  EXPECT_EQ(sim::Machine().dialogs, Calls(2, "信息: 此用户是黑名单用户，继续操作吗？"));
  EXPECT_EQ(std::tuple(rec.Surplus, rec.UsedQty, rec.TotalDosage), std::tuple(50, 70, 120));
  EXPECT_EQ(std::tuple(rec.AlertLevel2, rec.MeterNo, rec.StatusBits), std::tuple(3, 120034, 6));
  EXPECT_EQ(rec.ReadingDate, 45351);  // 29 February 2024

  // 30 February is no date and gives 0 without failing the read, whereas a meter number with a
  // letter in it fails with -7.
  ScriptFill(kQbRead, {{22, "0230"}, {30, "1"}});
  EXPECT_EQ(Read(rec), 0);
  EXPECT_EQ(rec.ReadingDate, 0);
  ScriptFill(kQbRead, {{30, "12x"}});
  EXPECT_EQ(Read(rec), -7);
}

TEST_F(Makers, E132AddsASaleToWhatTheCardHolds) {
  ScriptFill(kQbRead, {{16, 7}, {30, "00120034"}});
  Outside().Script(kQbMake, 0);
  // With a Multiply of 40, 500 bought is 12.5 and goes as 13, 100 used is 2.5 and goes as 3, and
  // the alert level 60 is 1.5 and goes as 2.
  TEData rec = With(Electric(132), &TEData::Multiply, 40);
  rec.UsedQty = 100;
  rec.AlertLevel2 = 60;
  const auto sale = [](Content more) {
    // The card type shares the eight-byte field at 8 with the user number, above its forty bits:
    // type 1 and user 1234 hex make 10000001234 hex.
    more.insert(more.end(), {{2, uint16_t{0x12}}, {8, int64_t{0x10000001234}}, {20, uint16_t{2}}});
    return Holding(64, more);
  };
  ASSERT_EQ(Write(rec), 0);
  EXPECT_EQ(Passed(kQbMake), sale({{16, 13}, {44, uint16_t{1600}}, {56, 3}}));
  ASSERT_EQ(Write(With(rec, &TEData::OperMode, VORN_REISSUE)), 0);
  EXPECT_EQ(Passed(kQbMake), sale({{0, uint8_t{1}}, {16, 13}}));

  // A sale adds to the 7 units that the card holds, 7 + 13 = 20, and writes back the meter number
  // that was read. Opening and reissue send 13 alone.
  rec.OperMode = VORN_SALE;
  rec.MeterType = 133;
  ASSERT_EQ(Write(rec), 0);
  EXPECT_EQ(Passed(kQbMake), sale({{0, uint8_t{1}}, {1, uint8_t{1}}, {16, 20}, {30, "00120034"}}));

  TakeCalls();
  // 13 more units would pass INT32_MAX by one, so the sale is refused after the read. A failed
  // read is passed on less 400, -11 as -411. In neither case is MakeUserCard called, as the two
  // recorded reads show.
  ScriptFill(kQbRead, {{16, INT32_MAX - 12}});
  EXPECT_EQ(Write(rec), -33);
  Outside().Script(kQbRead, -11);
  EXPECT_EQ(Write(rec), -411);
  EXPECT_EQ(TakeCalls(), Calls(2, "QBQuenEMeter.ReadUserCard(<64 bytes>)"));
}

TEST_F(Makers, AShiftedAnswerNeverBecomesASuccess) {
  // QB answers are lowered by 400, so 400 would become 0 and read as success; -1 is given instead.
  // YH reads pass -15 and -65 unchanged but lower 400 and 300 by 300, where 300 meets the same
  // rule. INT32_MIN has no room to be lowered.
  for (const auto& [answer, qb, yh] : {std::tuple(-15, -415, -15),
                                       {-65, -465, -65},
                                       {400, -1, 100},
                                       {300, -100, -1},
                                       {INT32_MIN, -1, -1}}) {
    Outside().Script(kQbMake, answer);
    Outside().Script("YHMeterInterFace.YH_Read_Elc_Card", answer);
    TEData rec = Electric(171);
    EXPECT_EQ(Write(Electric(132)), qb);
    EXPECT_EQ(Read(rec), yh);
  }
  // A YH write lowers its negative answers too, unlike the read above: -15 becomes -315.
  Outside().Script("YHMeterInterFace.YH_Write_Card", -15);
  EXPECT_EQ(Write(Electric(172)), -315);
}

// The fields that tell whose card it is, at the same offsets in each 208-byte step record: user
// number, card type, area code and meter type. Other fields come in through `more`.
Content StepKeys(int32_t meter_type, Content more = {}) {
  more.insert(more.end(), {{16, int64_t{0x1234}}, {24, 1}, {28, 0x12}, {32, meter_type}});
  return more;
}

template <class Record>
void ExpectStepRead(Record rec, const char* function, int32_t no_meter_data) {
  SCOPED_TRACE(function);
  // The 32-bit value at 196 says whether the meter has answered. It is 0 here, so the read returns
  // no_meter_data but still fills the record.
  ScriptFill(function, {{8, 100.5}, {68, 9}, {72, 30.25}, {184, 45000.5}, {200, int64_t{1} << 33}});
  EXPECT_EQ(Read(rec), no_meter_data);
  EXPECT_EQ(Passed(function), Holding(208, StepKeys(rec.MeterType)));
  // The total loses its fraction, 100.5 to 100, but the used quantity is taken from the full
  // value: 100.5 - 30.25 = 70.25.
  EXPECT_EQ(std::tuple(rec.TotalDosage, rec.Surplus, rec.UsedQty), std::tuple(100, 30.25, 70.25));
  EXPECT_EQ(std::tuple(rec.StatusBits, rec.ReadingDate, rec.MeterNo),
            std::tuple(9, 45000.5, int64_t{1} << 33));
  ScriptFill(function, {{196, 1}});
  EXPECT_EQ(Read(rec), 0);
}

TEST_F(Makers, StepMetersGiveTheirFieldsEvenWithoutMeterData) {
  ExpectStepRead(Electric(135), "InfraStepMeter.Read_Infra_Elec", -15);
  ExpectStepRead(Water(234), "InfraStepMeter.Read_Infra_Water", -65);
  ExpectStepRead(Water(235), "WriteLessStepMeter.Read_Less_Step_Water", -65);
}

// Writes a record with prices 1 to 4 and step quantities 5 to 8, then compares all that the
// library was given. `expected` holds what differs between the libraries, and the fields common to
// them are added below.
template <class Record>
void ExpectStepWrite(Record rec, int32_t step_mode, const char* function, Content expected) {
  SCOPED_TRACE(function);
  rec.StepMode = step_mode;
  rec.Price0 = 2.5F;
  for (int step = 0; step < 4; ++step) {
    rec.Price[step] = static_cast<float>(step + 1);
    rec.StepQty[step] = static_cast<float>(step + 5);
  }
  rec.StepDateTime = 45000.25;
  rec.ParamVersion = 4;
  rec.CardVersion = 6;
  rec.HoardQty = 900;
  Outside().Script(function, 0);
  EXPECT_EQ(Write(rec), 0);
  // The alert levels stand in reverse order, AlertLevel2 (10) at 48 and AlertLevel1 (20) at 56.
  expected.insert(
      expected.end(),
      {{0, 1}, {48, 10.0}, {56, 20.0}, {160, 45000.25}, {168, 4}, {176, 900.0}, {192, 6}});
  EXPECT_EQ(Passed(function), Holding(208, StepKeys(rec.MeterType, expected)));
}

TEST_F(Makers, StepMetersGetTheirTariff) {
  const At steps{96, std::array{1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 7.0, 8.0}};
  const At one_price{96, std::array{2.5, 2.5, 2.5, 2.5}};
  // The amount starts as a float, so the expected double must be widened from 123.4F; a plain
  // 123.4 is a different number.
  const At amount{8, double{123.4F}};
  ExpectStepWrite(Electric(134), 2, "InfraStepMeter.Write_Infra_Elec",
                  {{8, 500.0}, {36, 1}, {40, 8800}, {80, 2}, steps});
  // Without a step tariff, Price0 fills all four prices and the step quantities stay 0. The
  // infrared library is then told mode 1, while the wireless one keeps mode 0 and takes Price0 at
  // 88 as well.
  ExpectStepWrite(Water(234), 0, "InfraStepMeter.Write_Infra_Water", {amount, {80, 1}, one_price});
  ExpectStepWrite(Water(235), 0, "WriteLessStepMeter.Write_Less_STEP_Water",
                  {amount, {88, 2.5}, one_price});
  ExpectStepWrite(Water(235), 3, "WriteLessStepMeter.Write_Less_STEP_Water",
                  {amount, {80, 3}, {88, 2.5}, steps});
}

TEST_F(Makers, W221ReadsTheMeterOfItsSlotAndAReadingCard) {
  constexpr char kRead[] = "WireLess_Meter.ReadLessUserCard";
  TWData rec = Water(221, 4);
  // The last argument picks which of the call's arguments to fill. Argument 0 is the card, so 4 is
  // the meter of slot 4.
  ScriptFill(kRead, {{8, std::array<int64_t, 3>{90, 60, 30}}, {80, uint8_t{5}}, {88, 45000.5}}, 4);
  ASSERT_EQ(Read(rec), 0);
  EXPECT_EQ(std::tuple(rec.Amount, rec.TotalDosage, rec.UsedQty, rec.Surplus),
            std::tuple(90, 90, 60, 30));
  EXPECT_EQ(std::tuple(rec.StatusBits, rec.ReadingDate, rec.UserNo),
            std::tuple(5, 45000.5, 0x1234));
  // The byte at 96 turns an answer of 0 into -65.
  ScriptFill(kRead, {{96, uint8_t{1}}}, 4);
  EXPECT_EQ(Read(rec), -65);

  int32_t answer = 3;
  Outside().Script("WireLess_Meter.Read_LessCB_Card", [&](const auto& arguments) {
    const Content values = {{0, 77}, {0, 2}, {0, int64_t{1} << 33}, {0, 80.5}, {0, 30.25}};
    // The arguments are the five outputs in order, each filled at offset 0. They are filled even
    // when the answer is 3, so the unchanged area code below shows that a failed read copies
    // nothing into the record.
    for (size_t at = 0; at < values.size(); ++at) Fill(arguments[at].memory, {values[at]});
    return answer;
  });
  // The port does not reach the library, whose function has no parameter for it, so -9 does no
  // harm.
  EXPECT_EQ(Read_WX_CBCard(-9, &rec), 3);
  EXPECT_EQ(rec.AreaCode, 0x12);
  answer = 0;
  ASSERT_EQ(Read_WX_CBCard(-9, &rec), 0);
  EXPECT_EQ(std::tuple(rec.AreaCode, rec.CardType, rec.UserNo), std::tuple(77, 2, 1LL << 33));
  EXPECT_EQ(std::tuple(rec.TotalDosage, rec.UsedQty, rec.Surplus), std::tuple(80.5, 30.25, 50.25));
  EXPECT_EQ(Read_WX_CBCard(1, nullptr), -7);
}

TEST_F(Makers, W222SellsWholeHours) {
  constexpr char kRead[] = "TimeCtrlInterFace.Read_TimeCtrl_Water";
  constexpr char kWrite[] = "TimeCtrlInterFace.Write_TimeCtrl_Water";
  const Content keys = {{0, uint16_t{0x12}}, {2, uint8_t{1}}, {8, int64_t{0x1234}}, {100, 236}};
  // Day 45292 is 1 January 2024, and hours past 24 run into the next day.
  const auto at = [](double hour) { return 45292 + hour / 24; };
  TWData rec = Water(236);
  rec.TimeCtrlValue = -4;
  rec.ParamVersion = 5;
  rec.CardVersion = 6;
  Outside().Script(kWrite, 0);
  // 12 to 35.5 is 23.5 hours and sells 23, with start and end in either order. The one-hour spans
  // are there because a twenty-fourth of a day has no exact double: a plain cut to whole hours
  // could turn 0.9999 into 0.
  for (const auto& [start, end, hours] :
       {std::tuple(12.0, 35.5, 23.0), {35.5, 12, 23}, {8, 9, 1}, {9, 10, 1}, {10, 11, 1}}) {
    rec.StartTime = at(start);
    rec.EndTime = at(end);
    ASSERT_EQ(Write(rec), 0);
    // Start and end go out as the record gives them, even when they are reversed; only the hours
    // are worked out from their distance.
    Content sale = {{16, uint8_t{1}},   {24, hours},     {48, uint16_t{20}},
                    {50, uint16_t{10}}, {56, at(start)}, {64, at(end)},
                    {80, -4},           {88, 5},         {92, 6}};
    sale.insert(sale.end(), keys.begin(), keys.end());
    EXPECT_EQ(Passed(kWrite), Holding(112, sale)) << start;
  }

  ScriptFill(kRead, {{24, std::array{9.5, 6.0, 3.5}}, {56, 100.0}, {64, 200.0}, {104, 150.0}});
  ASSERT_EQ(Read(rec), 0);
  EXPECT_EQ(Passed(kRead), Holding(112, keys));
  EXPECT_EQ(std::tuple(rec.TotalDosage, rec.UsedQty, rec.Surplus), std::tuple(9.5, 6, 3.5));
  EXPECT_EQ(std::tuple(rec.StartTime, rec.EndTime, rec.ReadingDate), std::tuple(100, 200, 150));
  ScriptFill(kRead, {{96, uint8_t{1}}});
  EXPECT_EQ(Read(rec), -15);
}

TEST_F(Makers, E170ReadsOnlyItsUsersCard) {
  // Numbers on this card are decimal text: user 1234 hex stands as 4660, and the area code
  // 00000019 is 19.
  Content card = {{278, "00000004660"},
                  {289, "777"},
                  {300, std::array{3200, 15, 999}},
                  {316, 4},
                  {324, 60},
                  {328, 8},
                  {348, "00000019"},
                  {356, "999999"},
                  {367, std::array<uint8_t, 8>{1, 1, 4, 0, 0x10, 0x20, 0, 0x80}},
                  {404, 30},
                  {408, 20},
                  {428, 10},
                  {436, 77}};
  TEData rec = With(Electric(170), &TEData::Multiply, 0);
  ScriptFill(kYhRead, card);
  // Byte 12 is still 0, so there is no meter data: -15, with the sale fields filled and the
  // surplus left at 0. The Multiply of 0 is taken as 1 and stored back in the record.
  EXPECT_EQ(Read(rec, 3), -15);
  EXPECT_EQ(Passed(kYhRead), Holding(448, {{4, 3}, {8, 9600}}));
  EXPECT_EQ(std::tuple(rec.Multiply, rec.AreaCode, rec.MetConst, rec.AlertLevel2, rec.HoardQty),
            std::tuple(1, 19, 3200, 15, 999));
  EXPECT_EQ(std::tuple(rec.BuyQty, rec.CurrentLoad, rec.TradeTimes, rec.Surplus),
            std::tuple(4, 60, 8, 0));

  card.emplace_back(12, uint8_t{1});
  ScriptFill(kYhRead, card);
  // With byte 12 set and a Multiply of 5, the 4, 30, 20 and 10 units become 20, 150, 100 and 50.
  rec.Multiply = 5;
  ASSERT_EQ(Read(rec), 0);
  EXPECT_EQ(std::tuple(rec.BuyQty, rec.TotalDosage, rec.UsedQty, rec.Surplus),
            std::tuple(20, 150, 100, 50));
  // The status gathers bits 1, 4 and 20 hex from the eight bytes at 367; the 10 and 80 hex there
  // do not show in it.
  EXPECT_EQ(std::tuple(rec.ReturnWord1, rec.StatusBits), std::tuple(77, 0b100101));
  // The card's user is now another than the record's, which is refused with -12.
  ++rec.UserNo;
  EXPECT_EQ(Read(rec), -12);
}

TEST_F(Makers, E170WritesOverWhatItRead) {
  // An opening has no card contents to keep, so its bytes at 13 come from this key: 41 42 43 hex
  // is ABC.
  SaveKeys("[VornMeter]\nYhOpeningBytes=414243\n");
  Outside().Script(kYhWrite, 0);
  // 500 / 30 is 16.67 and is cut to 16, not rounded up as type 132 does.
  TEData rec = With(Electric(170), &TEData::Multiply, 30);
  // The text at 289 is the last six digits of the low 32 bits, 345678. The whole number,
  // 4307312974, would end in 312974.
  rec.MeterNo = (int64_t{1} << 32) + 12345678;
  rec.MeterMode = 2;
  rec.HoardQty = 999;
  const auto sale = [](uint8_t kind, uint8_t operation, Content more) {
    more.insert(more.end(), {{1, kind},
                             {4, kPort},
                             {8, 9600},
                             {275, operation},
                             {278, "004660"},
                             {289, "345678"},
                             {300, std::array{1600, 10, 999}},
                             {316, 16},
                             {324, 8800},
                             {328, 4},
                             {332, "241215"},
                             {340, "103045"},
                             {348, "000018"},
                             {356, "999999"}});
    return Holding(448, more);
  };
  ASSERT_EQ(Write(rec), 0);
  EXPECT_EQ(Passed(kYhWrite), sale(11, 1, {{13, "ABC"}, {276, uint8_t{2}}}));

  // A later write takes over what the card holds: the bytes xyz and the mode 1 at 276 survive,
  // although the record now asks for MeterMode 3.
  ScriptFill(kYhRead, {{0, uint8_t{1}}, {13, "xyz"}, {276, uint8_t{1}}, {278, "4660"}, {320, 5}});
  rec.MeterMode = 3;
  for (const auto& [mode, kind, operation] : {std::tuple(2, 3, 3), {0, 2, 2}}) {
    rec.OperMode = mode;
    ASSERT_EQ(Write(rec), 0);
    EXPECT_EQ(Passed(kYhWrite),
              sale(LowByte(kind), LowByte(operation), {{13, "xyz"}, {276, uint8_t{1}}}));
  }

  TakeCalls();
  // The card is read before it is written. Another user's card gives -12, and a failed read passes
  // on its own answer, 17; the two calls recorded are both reads.
  EXPECT_EQ(Write(With(rec, &TEData::UserNo, 4661)), -12);
  Outside().Script(kYhRead, 17);
  EXPECT_EQ(Write(rec), 17);
  EXPECT_EQ(TakeCalls(), Calls(2, "YHMeter.Read_Card(<448 bytes>)"));
}

TEST_F(Makers, ProjectTextsBecomeCodesAndCounts) {
  // Only a query card without a fault gives 0. Its count is one less than the third part, 5 to 4,
  // and it is 0 when that part is 0 or a fourth part follows. Fault words win over the card's name
  // at the start, and the text with the wrong meter number must be told from the plain read
  // failure that it contains.
  const struct {
    const char* text;
    int32_t electric, water, trade_times;
  } kCases[] = {{"查询卡/12/5", 0, 0, 4},          {"查询卡/12/5/6", 0, 0, 0},
                {"查询卡/12/0", 0, 0, 0},          {"开户卡/12/5", -15, -65, 3},
                {"充值卡", -15, -65, 3},           {"查询卡读取失败表号错误", -63, -63, 3},
                {"查询卡读取失败", -405, -405, 3}, {"非用户", -5, -5, 3}};
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.text);
    TEData electric = Electric(175);
    TWData water = Water(224, 2);
    ScriptTexts(test.text);
    EXPECT_EQ(Read(electric), test.electric);
    // An empty text for meter 1 proves that a water record of slot 2 goes by what is said of meter
    // 2.
    ScriptTexts("", test.text);
    EXPECT_EQ(Read(water), test.water);
    EXPECT_EQ(electric.TradeTimes, test.trade_times);
    EXPECT_EQ(water.TradeTimes, test.trade_times);
  }

  // The 5000 bytes have no terminator, so the library must bound its own search for the end. Both
  // this and a null pointer count as no text and give -5.
  const std::vector<char> unterminated(5000, 'x');
  for (const char* text : {unterminated.data(), static_cast<const char*>(nullptr)}) {
    Outside().Script(kOpen, reinterpret_cast<intptr_t>(text));
    TEData rec = Electric(175);
    EXPECT_EQ(Read(rec), -5);
  }
}

TEST_F(Makers, ProjectSalesStopAtTheFirstRefusal) {
  // An exception while the port is opened does not stop a sale, and both writes below still return
  // 0.
  const auto raises = [](const auto&) -> int64_t { throw std::runtime_error("No reader"); };
  Outside().Script(kOpen, raises);
  Outside().Script(kBuy, 1);
  // The records go out in the order of the list, slot 3 before slot 1. Water pads the user number
  // to four digits, "0007", where electric sends "7".
  const TWData first = With(With(Water(224, 3), &TWData::UserNo, 7), &TWData::Amount, 1.5);
  const TWData second = With(With(first, &TWData::Slot, 1), &TWData::TradeTimes, 256);
  const cardlib::RecordList both{.water = {&first, nullptr, &second}};
  EXPECT_EQ(Write(With(With(Electric(175), &TEData::UserNo, 7), &TEData::TradeTimes, 255), 4), 0);
  EXPECT_EQ(Write(both, 0), 0);
  EXPECT_EQ(
      TakeCalls(),
      (Calls{"Project_dll.OPEN_COMMPORT(4, 1)", R"(Project_dll.BUY_COMMPORT("7", 1, 0, 500))",
             "Project_dll.OPEN_COMMPORT(0, 1)", R"(Project_dll.BUY_COMMPORT("0007", 3, 3, 1.5))",
             R"(Project_dll.BUY_COMMPORT("0007", 1, 1, 1.5))"}));

  // Only the low byte of the answer counts.
  Outside().Script(kBuy, [](const auto& arguments) { return arguments[1].number == 3 ? 256 : 1; });
  EXPECT_EQ(Write(both), -406);
  EXPECT_EQ(TakeCalls().size(), 2U);
  Outside().Script(kBuy, raises);
  // An exception from the purchase itself does fail the sale, with -1 for water and -7 for
  // electric.
  EXPECT_EQ(Write(both), -1);
  EXPECT_EQ(Write(Electric(175)), -7);
}

TEST_F(Makers, W250SellsToEachMeterThatBuysUntilOneFails) {
  // The prefix 12 stands above fourteen digits, so user 4660 is sent as 1200000000004660.
  UseReader(3, "[航源仪表]\n卡号前导码=12\n");
  TWData opening = With(Water(250, 2), &TWData::Amount, 0);
  opening.HoardQty = 98.5;
  // With neither an opening nor an amount there is nothing to send: alone this record gives -1,
  // and among others it is passed over. An opening goes out even with an amount of 0.
  const TWData idle = With(opening, &TWData::WriteHeader, 0);
  const TWData sale = With(With(Water(251, 4), &TWData::WriteHeader, 0), &TWData::Amount, 1.5);
  const cardlib::RecordList all{.water = {&opening, &idle, nullptr, &sale}};
  Outside().Script(kHyWrite, 0);
  EXPECT_EQ(Write(idle), -1);
  EXPECT_EQ(Write(all, 5), 0);
  EXPECT_EQ(
      TakeCalls(),
      (Calls{
          "HY_InterFace.HY_Write_W_Card(18, 1200000000004660, 1, 250, 2, 3, 0, 10, 98, 5, 9)",
          "HY_InterFace.HY_Write_W_Card(18, 1200000000004660, 0, 251, 4, 3, 1.5, 10, 0, 5, 9)"}));

  Outside().Script(kHyWrite,
                   [](const auto& arguments) { return arguments[4].number == 2 ? 8 : 0; });
  // The answer 8 for slot 2 is returned as it is, and slot 4 is not sold to.
  EXPECT_EQ(Write(all), 8);
  EXPECT_EQ(TakeCalls().size(), 1U);

  UseReader(4);
  Outside().Script("HY_InterFace.HY_Read_W_Card", [](const auto& arguments) {
    Fill(arguments[1].memory, {{0, 7.5}});
    Fill(arguments[2].memory, {{0, 2.5}});
    return 0;
  });
  EXPECT_EQ(Read(opening, 5), 0);
  EXPECT_EQ(std::tuple(opening.Surplus, opening.UsedQty), std::tuple(7.5, 2.5));
  EXPECT_EQ(TakeCalls(), Calls{"HY_InterFace.HY_Read_W_Card(2, <8 bytes>, <8 bytes>, 5, 2)"});
}

TEST_F(Makers, WhatDoesNotFitARecordIsRefusedBeforeAnyCall) {
  // Type 170 is written as a later sale, not an opening, so a value let through would show up as a
  // call to its read function.
  const auto e = [](int32_t type, auto field, auto value) {
    return Write(With(With(Electric(type), &TEData::OperMode, type == 170 ? 0 : 1), field, value));
  };
  // Behind a good record, which must not be written either.
  const auto w = [](int32_t type, auto field, auto value) {
    const TWData good = Water(type);
    const TWData bad = With(Water(type, 2), field, value);
    return Write({.water = {&good, &bad}});
  };
  for (const int32_t type : {132, 134, 170, 171, 175}) {
    // NaN compares false with everything, so a check that only asks whether a value is too large
    // would let it pass.
    EXPECT_EQ(e(type, &TEData::BuyQty, NAN), -33) << type;
  }
  for (const int32_t type : {221, 224, 230, 234, 235, 250}) {
    EXPECT_EQ(w(type, &TWData::Amount, INFINITY), -68) << type;
  }
  for (const int32_t type : {132, 170}) {
    EXPECT_EQ(e(type, &TEData::BuyQty, 0x1p31), -33) << type;
    EXPECT_EQ(e(type, &TEData::Multiply, -2), -43) << type;
  }
  for (const int32_t type : {221, 222}) {
    EXPECT_EQ(w(type, &TWData::AreaCode, 65536), -25) << type;
    EXPECT_EQ(w(type, &TWData::CardType, 256), -35) << type;
    // Type 221 takes less than its 16 bits: 65535 and an AlertLevel2 of 0 are refused already.
    // Type 222 is tried just outside the full range, at 65536 and -1.
    EXPECT_EQ(w(type, &TWData::AlertLevel1, type == 221 ? 65535 : 65536), -69) << type;
    EXPECT_EQ(w(type, &TWData::AlertLevel2, type == 221 ? 0 : -1), -70) << type;
  }
  EXPECT_EQ(e(132, &TEData::UserNo, int64_t{1} << 40), -34);
  EXPECT_EQ(e(132, &TEData::AreaCode, 65536), -25);
  EXPECT_EQ(e(132, &TEData::MetConst, 65536), -37);
  EXPECT_EQ(e(132, &TEData::AlertLevel2, 65536), -39);
  EXPECT_EQ(e(134, &TEData::Price0, NAN), -128);
  // User number and area code are six-digit texts on this card, and a million has seven digits.
  EXPECT_EQ(e(170, &TEData::UserNo, 1'000'000), -34);
  EXPECT_EQ(e(170, &TEData::AreaCode, 1'000'000), -25);
  EXPECT_EQ(w(221, &TWData::Amount, 0x1p24), -68);
  EXPECT_EQ(w(221, &TWData::UsedQty, NAN), -68);
  EXPECT_EQ(w(221, &TWData::UserNo, int64_t{1} << 32), -34);
  EXPECT_EQ(w(222, &TWData::EndTime, NAN), -68);
  EXPECT_EQ(w(250, &TWData::UserNo, 10'000'000'000), -34);
  EXPECT_EQ(w(250, &TWData::HoardQty, 0x1p31), -68);
  // This one check covers all the cases above: not even a read was made, and the good record ahead
  // of each bad one was held back as well.
  EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(Makers, AListWithARecordThatWouldBeDroppedIsRefusedBeforeAnyCall) {
  const TOData third = Third(311);
  const TWData other = With(Water(203, 2), &TWData::WriteHeader, 0);
  for (const int32_t type : {221, 224, 230, 250}) {
    SCOPED_TRACE(type);
    const TWData first = Water(type);
    const TWData second = Water(type, 2);
    EXPECT_EQ(Write({.water = {&first, &other}}), -61);
    EXPECT_EQ(Write({.water = {&first}, .third = {&third}}), -61);
    // Type 250 may have a record in the fourth place of the list, as
    // W250SellsToEachMeterThatBuysUntilOneFails shows; the other types refuse this list.
    if (type == 250) continue;
    EXPECT_EQ(Write({.water = {&first, nullptr, nullptr, &second}}), -63);
  }
  for (const int32_t type : {170, 175}) {
    const TEData rec = Electric(type);
    EXPECT_EQ(Write({.electric = &rec, .water = {&other}}), -61) << type;
  }
  const TWData wireless = Water(221);
  EXPECT_EQ(Write({.water = {&wireless, &wireless}}), -63);
  EXPECT_EQ(Write(Electric(224)), -63);
  for (const int32_t type : {170, 171, 175}) EXPECT_EQ(Write(Water(type)), -61) << type;
  EXPECT_EQ(TakeCalls(), Calls{});
}

using Identity = std::tuple<int32_t, int32_t, int32_t, int32_t, int64_t>;

// The result, the meter type, the area code, the card type and the user number.
Identity Identify(int32_t meter_type, int32_t area_code, int32_t port = kPort) {
  // Card type and user number start at 0 and the rest as passed in, so a failed call shows which
  // fields it left alone.
  TPubData pub{meter_type, area_code, 0, {}, 0};
  const int32_t result = ReadPubData(port, &pub, 1);
  return {result, pub.MeterType, pub.AreaCode, pub.CardType, pub.UserNo};
}

TEST_F(Makers, SwitchedOnReadersAreAskedInTurnBeforeOurOwn) {
  const auto switch_on = [](int reader, const std::string& switches) {
    UseReader(reader, "读卡器端口=com7\n竟达读卡器端口=com12\n[三方设置]\n三方厂家=" + switches);
  };
  const std::string jd = "JD4442_InterFace.JD_Read4442_Card_ID(12, <48 bytes>)";
  switch_on(4, "111111");
  // Port 0 means the port in the settings, com7, though the JD4442 library has its own, com12.
  // Each library is asked and none knows the card, so our own reader has the last word, -25.
  EXPECT_EQ(Identify(0, 0, 0), Identity(-25, 0, 0, 0, 0));
  EXPECT_EQ(Passed(kYhRead), Holding(448, {{4, 7}, {8, 9600}}));
  EXPECT_EQ(TakeCalls(), (Calls{"YHMeter.Read_Card(<448 bytes>)", "Project_dll.OPEN_COMMPORT(7, 1)",
                                "Project_dll.OPEN_COMMPORT(7, 2)",
                                "HY_InterFace.HY_Read_Card_ID(<4 bytes>, <8 bytes>, 7, 2)", jd}));
  switch_on(3, "101");
  // A port other than 0 is passed on and overrides the com7 of the settings.
  Identify(0, 0, 2);
  EXPECT_EQ(TakeCalls(), Calls{"HY_InterFace.HY_Read_Card_ID(<4 bytes>, <8 bytes>, 2, 9)"});

  switch_on(4, "1111");
  // From here on the scripts add up, and each new one belongs to a library that is asked earlier.
  // The changed answer thus shows that the earlier library wins over those already scripted.
  ScriptFill("JD4442_InterFace.JD_Read4442_Card_ID", {{0, int64_t{1} << 33}}, 1);
  EXPECT_EQ(Identify(0, 0), Identity(0, 230, 0, 203, int64_t{1} << 33));
  // Only the last ten digits are the user number: 1234569876543210 gives 9876543210.
  ScriptFill("HY_InterFace.HY_Read_Card_ID", {{0, int64_t{1234569876543210}}}, 1);
  EXPECT_EQ(Identify(0, 5), Identity(0, 250, 5, 101, 9876543210));
  // The text for meter 1 passes the question on, but a read failure on meter 2 ends it with -1,
  // although the HY script would still name a card.
  ScriptTexts("非用户", "读取失败");
  EXPECT_EQ(Identify(0, 5), Identity(-1, 0, 5, 0, 0));
  ScriptTexts("非用户", "充值卡/0042/3");
  EXPECT_EQ(Identify(0, 5), Identity(0, 0, 5, 202, 42));
  for (const auto& [variant, card_type] : {std::pair(0, 100), {1, 200}, {9, 201}}) {
    // The user number fills the eleven characters from 278, which read 4660. The final 7 falls at
    // 289, where the meter number begins, and must not be taken in.
    ScriptFill(kYhRead, {{0, LowByte(variant)}, {1, uint8_t{11}}, {278, "000000046607"}});
    EXPECT_EQ(Identify(0, 5), Identity(0, 0, 5, card_type, 4660));
  }
  // An unknown kind of card, 6, gives -5 at once, without asking the libraries after it.
  ScriptFill(kYhRead, {{1, uint8_t{6}}});
  EXPECT_EQ(Identify(0, 5), Identity(-5, 0, 5, 0, 0));
}

TEST_F(Makers, AWirelessHeaderComesFromTheFirstLibraryThatKnowsTheCard) {
  constexpr char kPlain[] = "WireLess_Meter.ReadLessUserCard";
  // The step library has no script yet, so the plain library's answer, 33, becomes the result and
  // the area code stays as it was passed in.
  Outside().Script(kPlain, 33);
  EXPECT_EQ(Identify(235, 1), Identity(33, 235, 1, 0, 0));
  EXPECT_EQ(Passed(kPlain), Holding(48, {{2, uint8_t{1}}}));
  ScriptFill(kPlain, {{0, uint16_t{600}}, {2, uint8_t{2}}, {8, int64_t{77}}});
  EXPECT_EQ(Identify(235, 1), Identity(0, 235, 600, 2, 77));
  // Both libraries now know a card, and the step library's user wins even for type 221, so it is
  // asked first.
  ScriptFill("WriteLessStepMeter.Read_Less_Step_Card_Public", StepKeys(0));
  EXPECT_EQ(Identify(221, 1), Identity(0, 221, 0x12, 1, 0x1234));

  // With this setting at 1 the wireless header is refused with -1, and the area code keeps the 1
  // passed in.
  UseReader(4, "[系统参数]\n读卡模式=1\n");
  EXPECT_EQ(Identify(221, 1), Identity(-1, 221, 1, 0, 0));
}

}  // namespace
}  // namespace vorn::test
