#include "tests/control/Records.h"

namespace vorn::test {
namespace {

constexpr char kWriteElec[] = "QBmeterInterface.Write_QB_Elec";
constexpr char kWriteWater[] = "QBmeterInterface.Write_QB_Water";
constexpr char kWriteHeat[] = "QB_Hot_MeterInterface.Write_QB_HOT_Water";
constexpr char kWriteInfrared[] = "InfraWater_Interface.Write_infraWater_Card";
constexpr char kWriteWireless[] = "WireLess_Meter.WriteLessUserCard";

struct StepLine {
  const char* head_id;
  int32_t meter_type;
  size_t size;
  const char* read;
  const char* write;
  const char* status;
  const char* status_until_read = "|||0||0||00|IC卡|";
};

constexpr StepLine kStepLines[] = {
    {"130", 130, 304, "QBmeterInterface.Read_QB_Elec", kWriteElec, "|||0||0||00|IC卡|"},
    {"131", 131, 304, "QBmeterInterface.Read_QB_Elec", kWriteElec, "|||0||0||00|IC卡|"},
    {"219", 219, 304, "QBmeterInterface.Read_QB_Water", kWriteWater,
     "正常|||0||0||00|射频卡|2024-05-06"},
    {"240", 240, 304, "QB_Hot_MeterInterface.Read_QB_HOT_Water", kWriteHeat,
     "正常|||0||0||00|射频卡|2024-05-06"},
    {"234", 234, 208, "InfraStepMeter.Read_Infra_Water", "InfraStepMeter.Write_Infra_Water",
     "正常|||0||0||00|红外卡|2024-05-06"},
    {"262", 235, 208, "WriteLessStepMeter.Read_Less_Step_Water",
     "WriteLessStepMeter.Write_Less_STEP_Water", "正常|||0||0||00|无线卡|2024-05-06",
     "|||0||0||00|红外卡|"},
};

Keys Meter(const char* head_id, const Keys& changes = {}) {
  return Merged(changes, {{"HeadID", head_id},
                          {"MeterCode", "123456789012"},
                          {"StarTime", "20240101"},
                          {"EndTime", "20240131"}});
}

void LetWritesSucceed() {
  for (const StepLine& line : kStepLines) Outside().Script(line.write, 0);
  Outside().Script(kWriteInfrared, 0);
  Outside().Script(kWriteWireless, 0);
}

TEST(StepMeters, ASaleFillsTheRecordOfTheMetersLibrary) {
  LetWritesSucceed();
  for (const StepLine& line : kStepLines) {
    SCOPED_TRACE(line.head_id);
    const Keys meter = Meter(
        line.head_id,
        WithTariff(
            {{"MetOrder", "2"}, {"Multiply", "40"}, {"StepCycle", "3"}, {"HoardQty", "9.5"}}));
    ASSERT_EQ(WriteMeters({meter}, {{"CardID", "012-9876543210"}, {"CardVersion", "5"}}), 1);
    ASSERT_EQ(Outside().calls.size(), 1u);
    EXPECT_EQ(Outside().calls[0].function, line.write);
    const Fields sold =
        line.meter_type == 240 ? Fields{{8, 31.0}, {200, 123456789012LL}} : Fields{{8, 150.0}};
    EXPECT_EQ(
        Dump(Received(0)),
        Record(line.size, {{16, 9876543210LL}, {24, 12},    {28, 7},     {32, line.meter_type},
                           {36, 40},           {40, 8800},  {44, 1600},  {48, 10.0},
                           {56, 20.0},         {64, 2},     {80, 2},     {88, 1.25},
                           {96, 1.25},         {104, 2.25}, {112, 3.25}, {120, 4.25},
                           {128, 11.0},        {136, 22.0}, {144, 33.0}, {152, 44.0},
                           {160, kMay6},       {168, 6},    {176, 9.5},  {192, 5}},
               sold));
  }
}

TEST(StepMeters, AReadReportsWhatTheMeterLeft) {
  for (const StepLine& line : kStepLines) {
    SCOPED_TRACE(line.head_id);
    const auto read = [&](int32_t code, int32_t mark, const char* times) {
      ScriptFill(line.read, code, {{0, {{72, 12.5}, {184, kMay6}, {196, mark}}}});
      return Pick(ReadMeters({Meter(line.head_id, {{"TradeTimes", times}, {"Runstats", "9"}})}),
                  {"ID", "Runstats", "Surplus", "MetStatus"});
    };
    const std::string surplus = line.meter_type == 240 ? "0 " : "12.5 ";
    EXPECT_EQ(read(0, 1, "3"), "1 0 " + surplus + line.status);
    EXPECT_EQ(
        Dump(Received(0)),
        Record(
            line.size,
            {{16, 12345LL}, {24, 1}, {28, 7}, {32, line.meter_type}, {64, 1}, {80, 1}, {192, 1}}));
    EXPECT_EQ(read(0, 2, "3"), "1 1 " + surplus + line.status_until_read);
    EXPECT_EQ(read(-8, 1, "0"), std::string("1 0 0 ") + line.status_until_read);
    EXPECT_TRUE(read(-8, 1, "3").starts_with("-8 "));
  }
}

TEST(StepMeters, EachEntryOfAnRfCardGoesItsOwnWay) {
  Outside().Script("QBmeterInterface.Read_QB_Water", -8);
  Outside().Script("QBmeterInterface.Read_QB_Elec", 0);
  EXPECT_EQ(Pick(ReadMeters({Meter("219"), Meter("130")}), {"ID", "Runstats"}), "1 16");
  EXPECT_EQ(Dump(Received(1), 32, 4), "82 00 00 00");

  Outside().Script(kWriteWater, 0);
  Outside().Script(kWriteElec, -9);
  EXPECT_EQ(WriteMeters({Meter("219"), Meter("130"), Meter("240")}), -9);
  EXPECT_EQ(Outside().calls.size(), 2u);
}

TEST(StepMeters, HeatIsSoldByTheDay) {
  LetWritesSucceed();
  for (const auto& [changes, days] :
       std::vector<tuple<Keys, double>>{{{{"EndTime", "20240101"}}, 1},
                                        {{{"EndTime", "20240301"}}, 61},
                                        {{{"StarTime", "20240310"}}, 0},
                                        {{{"iOpert", "3"}}, 0},
                                        {{{"iOpert", "3"}, {"isInsert", "1"}}, 31}}) {
    ASSERT_EQ(WriteMeters({Meter("240", changes)}), 1);
    EXPECT_EQ(Dump(Received(0), 8, 8), Record(8, {{0, days}})) << days;
  }
}

TEST(ProductLines, TheOperationDependsOnTheMeter) {
  LetWritesSucceed();
  // For the types 234, 262, 219, 130, 240, 211 and 221.
  for (const auto& [operation, times, inserted, expected] :
       std::vector<tuple<const char*, const char*, const char*, std::string>>{
           {"1", "5", "0", "1111111"},
           {"4", "5", "0", "1111111"},
           {"2", "1", "0", "1111111"},
           {"2", "2", "0", "0000000"},
           {"3", "1", "0", "2222212"},
           {"3", "1", "1", "1111111"},
           {"3", "2", "1", "0002212"},
           {"5", "1", "1", "0000000"}}) {
    std::string modes;
    for (const char* type : {"234", "262", "219", "130", "240", "211", "221"}) {
      WriteMeters(
          {Meter(type, {{"iOpert", operation}, {"TradeTimes", times}, {"isInsert", inserted}})});
      const std::string& function = Outside().calls.at(0).function;
      modes += std::to_string(
          Received(0, function == kWriteWireless ? 1 : 0).at(function == kWriteInfrared ? 32 : 0));
    }
    EXPECT_EQ(modes, expected) << operation << ' ' << times << ' ' << inserted;
  }
}

TEST(InfraWater, EachWriteCarriesTheBlocksSoFar) {
  LetWritesSucceed();
  ASSERT_EQ(WriteMeters({Meter("211", {{"MetOrder", "3"}, {"AlertLevel2", "10.5"}}),
                         Meter("211", {{"iOpert", "1"}, {"TotalDosage", "2.5"}})}),
            1);
  const Fields first{{0, 7}, {4, 1}, {8, 12345LL}, {16, 150.0f}, {20, 3}, {24, 10}, {28, 20}};
  EXPECT_EQ(Dump(Received(0)), Record(240, first));
  EXPECT_EQ(Dump(Received(1)),
            Record(240, first, {{72, 2.5f}, {76, 1}, {80, 10}, {84, 20}, {88, 1}}));

  Outside().Script(kWriteInfrared, -6);
  EXPECT_EQ(WriteMeters({Meter("211"), Meter("211")}), -6);
  EXPECT_EQ(Outside().calls.size(), 1u);
}

TEST(InfraWater, AnEntryIsReadFromTheBlockOfItsPosition) {
  constexpr char kRead[] = "InfraWater_Interface.Read_infraWater_Card";
  const auto read = [&](int32_t code, int32_t mark) {
    ScriptFill(kRead, code, {{0, {{112, kMay6}, {120, 12.5f}, {124, mark}}}});
    const std::string answer =
        ReadMeters({Meter("211", {{"TradeTimes", "0"}}), Meter("211", {{"MetOrder", "4"}})});
    return Pick(answer.substr(answer.find("MetOrder=\"4\"")), {"Runstats", "Surplus", "MetStatus"});
  };
  EXPECT_EQ(read(0, 0), "0 12.5 正常|||0||0||00|红外卡|2024-05-06");
  EXPECT_EQ(Dump(Received(0)), Record(240, {{0, 7}, {4, 1}, {8, 12345LL}, {76, 4}}));
  EXPECT_EQ(read(0, 2), "1 12.5 |||0||0||00|红外卡|");

  Outside().Script(kRead, -6);
  EXPECT_EQ(IdOf(ReadMeters({Meter("211")})), -6);
  EXPECT_EQ(
      Pick(ReadMeters({Meter("211"), Meter("211", {{"TradeTimes", "0"}})}), {"ID", "Runstats"}),
      "1 16");
}

TEST(Wireless, OneWriteCarriesEveryMeterInItsSlot) {
  LetWritesSucceed();
  ASSERT_EQ(WriteMeters({Meter("221", {{"MetOrder", "3"}, {"TotalDosage", "5000000000.5"}}),
                         Meter("221", {{"iOpert", "1"}, {"AlertLevel1", "65535"}})},
                        {{"SysCode", "x"}, {"CardID", "255-0000012345"}}),
            1);
  ASSERT_EQ(Outside().calls.size(), 1u);
  EXPECT_EQ(Dump(Received(0), 0, 16), Record(16, {{0, 100}, {2, 255}, {8, 12345LL}}));
  EXPECT_EQ(Dump(Received(0, 1)), Record(104, {{0, 1}, {2, 65535}, {4, 10}, {8, 150LL}}));
  EXPECT_EQ(Dump(Received(0, 2)), "");
  EXPECT_EQ(Dump(Received(0, 3)), Record(104, {{2, 20}, {4, 10}, {8, 5000000000LL}}));
}

TEST(Wireless, AFailedReadLeavesTheEntryAsItWas) {
  constexpr char kRead[] = "WireLess_Meter.ReadLessUserCard";
  const auto read = [&](int32_t code, uint8_t mark) {
    ScriptFill(kRead, code, {{2, {{24, -12LL}, {88, kMay6}, {96, mark}}}});
    return Pick(ReadMeters({Meter("221", {{"MetOrder", "2"}, {"Runstats", "9"}}),
                            Meter("221", {{"TradeTimes", "0"}})}),
                {"Runstats", "Surplus", "MetStatus"});
  };
  EXPECT_EQ(read(0, 2), "0 -12 正常|||0||0||00|无线卡|2024-05-06");
  EXPECT_EQ(read(0, 1), "1 -12 |||0||0||00|IC卡|");
  EXPECT_EQ(read(-6, 0), "9 0 |||0||0||00|IC卡|");

  Outside().Script(kRead, -6);
  EXPECT_EQ(IdOf(ReadMeters({Meter("221"), Meter("221", {{"MetOrder", "2"}})})), -6);
  EXPECT_EQ(Dump(Received(1), 0, 16), Record(16, {{0, 7}, {2, 1}, {8, 12345LL}}));
  EXPECT_EQ(tuple(Received(0, 2).size(), Received(1, 1).size(), Received(1, 2).size()),
            tuple(0u, 104u, 104u));
}

TEST(ProductLines, ARequestThatCannotBeServedWholeReachesNoLibrary) {
  LetWritesSucceed();
  const auto slot = [](const char* order) { return Meter("221", {{"MetOrder", order}}); };
  int row = 0;
  for (const auto& [meters, card, id] : std::vector<tuple<std::vector<Keys>, Keys, int>>{
           {std::vector(5, Meter("219")), {}, -1000},
           {std::vector(5, Meter("211")), {}, -1000},
           {{slot("1"), slot("2"), slot("3"), slot("1")}, {}, -1000},
           {{slot("2"), slot("2")}, {}, -1000},
           {{slot("0")}, {}, -1000},
           {{slot("4")}, {}, -1000},
           {{Meter("221", {{"AlertLevel2", "65536"}})}, {}, -1000},
           {{Meter("221")}, {{"SysCode", "65536"}}, -1000},
           {{Meter("221")}, {{"CardID", "256-0000012345"}}, -1000},
           {{Meter("130")}, {{"CardID", "001-00000123456"}}, -1000},
           {{Meter("211")}, {{"CardID", "001-00000123456"}}, -1000},
           {{Meter("221")}, {{"CardID", "001-00000123456"}}, -1000},
           {{Meter("234")}, {{"SysCode", "4294967303"}}, -1000},
           {{Meter("211"), Meter("211", {{"TotalDosage", "1e39"}})}, {}, -1000},
           {{Meter("240", {{"MeterCode", "99999999999999999999"}})}, {}, -1000},
           {{Meter("219"), Meter("240", {{"EndTime", "20240230"}})}, {}, -17},
           {{Meter("262")}, {{"CardID", "001-x"}}, -17},
           {{Meter("130", {{"CurrentLoad", "3000000"}})}, {}, -1000},
           {{Meter("219", {{"Multiply", "-3"}})}, {}, -1000},
           {{Meter("234", {{"Met_Const", "4294967296"}})}, {}, -1000},
           {{Meter("211", {{"isInsert", "257"}})}, {}, -1000},
           {{Meter("262", WithTariff({{"Amount1", "4294967297"}}))}, {}, -1000},
           {{Meter("240", {{"LastBuyQty", "-5"}})}, {}, -1000},
           {{Meter("221", WithTariff({{"Price1", "-1.5"}}))}, {}, -1000},
           // Cut to 1 and 0, a sale would be the account's first.
           {{Meter("219", {{"TradeTimes", "65537"}})}, {}, -1000},
           {{Meter("221", {{"TradeTimes", "65536"}})}, {}, -1000}}) {
    SCOPED_TRACE(row++);
    EXPECT_EQ(WriteMeters(meters, card), id);
    EXPECT_EQ(Outside().Shown(), Lines{});
  }
  for (const char* type : {"130", "211", "221"}) {
    EXPECT_EQ(IdOf(ReadMeters({Meter(type)}, {{"SysCode", "x"}})), -17) << type;
  }
  EXPECT_EQ(IdOf(ReadMeters({slot("4")})), -1000);
  for (const char* type : {"130", "211", "221", "234", "262"}) {
    EXPECT_EQ(IdOf(ReadMeters({Meter(type, {{"Multiply", "-3"}})})), -1000) << type;
  }
  EXPECT_EQ(Outside().Shown(), Lines{});
}

}  // namespace
}  // namespace vorn::test
