#include <sstream>

#include "common/KeyFile.h"
#include "control/Results.h"
#include "control/adapters/T5557.h"
#include "include/VornMeter.h"
#include "tests/control/Records.h"

namespace vorn::test {
namespace {

constexpr char kMakeTool[] = "ScMwT5557_PUB.MakeToolCard";

std::string Make(const std::string& function, const std::string& type, const Keys& changes = {}) {
  return MakeFunctionCard(Merged(changes, {{"CardFunc", function}, {"HeadID", type}}));
}

struct Case {
  const char* function;
  const char* meter_types;
  std::string call;  // # stands for the meter type. Empty for no call.
};

// The clock shows 2024-12-15 10:30:45, and the request's date is day 45293.25.
std::string Tool(const std::string& function, const std::string& first_seven) {
  return kMakeTool + ("(4, " + function + ", 39, 831858308, " + first_seven) +
         ", 0, 0, 0, 0, 0, 0, 0, 0, 0)";
}

const Case kCases[] = {
    {"1", "130 131 219", "QBmeterInterface.Writecard_Clear(#, 27, 5)"},
    {"1", "221", "WireLess_Meter.W_LessClear_Card(27, 5)"},
    {"1", "234", "InfraStepMeter.Writecard_Clear(#, 27, 5)"},
    {"1", "240", "QB_Hot_MeterInterface.QB_HOT_Writecard_Clear(#, 27, 5)"},
    {"1", "262", "WriteLessStepMeter.Writecard_Less_Step_Clear(27, 5)"},
    {"1", "263", Tool("3", "0, 0, 0, 0, 0, 0, 0")},
    {"1", "0 103 211", "Writecard_Clear(4, #, 27, 5, 1, 0)"},
    {"2", "130 131 219", "QBmeterInterface.Writecard_Check(#, 27)"},
    {"2", "221", "WireLess_Meter.W_LessCheck_Card(27)"},
    {"2", "234", "InfraStepMeter.Writecard_Check(#, 27)"},
    {"2", "240", "QB_Hot_MeterInterface.QB_HOT_Writecard_Check(#, 27)"},
    {"2", "262", "WriteLessStepMeter.Writecard_Less_Step_Check(27)"},
    {"2", "263", Tool("2", "0, 0, 0, 0, 0, 0, 0")},
    {"2", "103", "Writecard_Check(4, #, 27, 5)"},
    {"3", "130 131 219", "QBmeterInterface.Writecard_SetNo(#, 3)"},
    {"3", "221", "WireLess_Meter.W_LessWaterNo_Card(27, 3)"},
    {"3", "203 234 240 262 263", "Writecard_SetNo(4, #, 3)"},
    {"4", "130 131 219", "QBmeterInterface.Writecard_ModifyDate(#, 27, 45293.25)"},
    {"4", "221", "WireLess_Meter.W_LessDateTime_Card(27, 45293.25)"},
    {"4", "234", "InfraStepMeter.WriteCard_SetDatetime(#, 27, \"2024-01-02 06:00:00\")"},
    {"4", "240", "QB_Hot_MeterInterface.QB_HOT_Writecard_ModifyDate(#, 27, 45293.25)"},
    {"4", "262", "WriteLessStepMeter.WriteCard_Less_Step_SetDatetime(27, \"2024-01-02 06:00:00\")"},
    {"4", "263", Tool("6", "0, 24, 12, 15, 10, 30, 45")},
    {"4", "103", "Writecard_ModifyDate(4, #, 27, \"2024-01-02 06:00:00\")"},
    {"5", "103 130 221 263", "Writecard_CBData(4, #, 27)"},
    {"6", "130 131 219", ""},
    {"6", "215 216 217", "Writecard_Modify_StepMeter_Data(4, #, 27, 4400, 30, 15, 500, 0, 1)"},
    {"6", "263", Tool("5", "0, 0, 50, 1000, 1000, 0, 0")},
    {"6", "103 240", "Writecard_ModifyFhBj(4, #, 27, 4400, 30, 15, 0)"},
    {"7", "240", "QB_Hot_MeterInterface.QB_HOT_Writecard_SetValve(4, 27, 100)"},
    {"7", "130 103", ""},
    {"9", "215 216 217",
     "Writecard_Modify_StepMeter_Mode(4, #, 27, 1, 4, 1.25, 2.25, 3.25, 4.25, 100, 200, 300, "
     "\"0105\", \"2024-01-03 00:00:00\", 1)"},
    {"9", "219", ""},
    {"0", "103", ""},
    {"8", "103", ""},
    {"10", "103", ""},
    {"11", "102 240", ""},
    {"12", "103", ""},
};

TEST(FunctionCards, TheFunctionAndTheMeterTypeChooseTheCall) {
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器1端口=4\n");
  for (const auto& [function, meter_types, pattern] : kCases) {
    std::istringstream types(meter_types);
    for (std::string type; types >> type;) {
      SCOPED_TRACE(function + (' ' + type));
      std::string call = pattern;
      if (Contains(call, "#")) call.replace(call.find('#'), 1, type);
      Outside().Script(call.substr(0, call.find('(')), call.starts_with(kMakeTool) ? 1 : 0);
      EXPECT_EQ(Make(function, type, {{"SysCode", "27"}}),
                call.empty() ? R"({"Result" : -1,"Message" : "Read Card Error"})"
                             : R"({"Result" : 1,"Message" : ""})");
      EXPECT_EQ(Outside().Shown(), call.empty() ? Lines{} : Lines{call});
    }
  }
}

TEST(FunctionCards, TheT5557MakerSharesThemOnItsOwnReader) {
  const Keys request{{"VendorID", "25"}, {"MeterCode", "123456789012"}};
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器1端口=4\n");
  Outside().Script("Writecard_ModifyFhBj", -115);
  EXPECT_EQ(IdOf(Make("6", "132", request)), -115);
  EXPECT_EQ(Outside().Shown(),
            Lines{"Writecard_ModifyFhBj(1, 132, 7, 4400, 30, 15, 123456789012)"});

  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器9端口=6\n");
  for (const auto& [answer, id] : {tuple(0, -99), tuple(-4, -4), tuple(7, -7)}) {
    Outside().Script(kMakeTool, answer);
    EXPECT_EQ(IdOf(Make("1", "263", request)), id);
    EXPECT_EQ(Outside().Last(kMakeTool).arguments[0].number, 6);
  }
}

// The system code of these cards comes from CardKeys.ini alone: without it no card is made, and the
// call fails as for a malformed key, which a function card does not answer with a code.
TEST(FunctionCards, TheT5557MakersCardsTakeTheSystemCodeFromTheKeyFileOnly) {
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器9端口=6\n");
  const Keys request{{"VendorID", "25"}};
  Outside().Script(kMakeTool, 1);
  SaveKeys("[Cardix]\nCardSystemCode=12");
  EXPECT_THROW(Make("1", "263", request), MalformedKey);
  for (const auto& [how, file] : WaysToMiss("Cardix", "CardSystemCode")) {
    SaveKeyFile(file);
    EXPECT_THROW(Make("1", "263", request), MalformedKey) << how;
  }
  EXPECT_EQ(Outside().Shown(), Lines{});
  SaveKeys();
  EXPECT_EQ(IdOf(Make("1", "263", request)), 1);
  EXPECT_EQ(Outside().Last(kMakeTool).arguments[3].number, 0x31952684);
}

TEST(FunctionCards, AValueThatCannotBePassedMakesNoCard) {
  int row = 0;
  for (const auto& [function, type, changes] : std::vector<tuple<const char*, const char*, Keys>>{
           {"1", "221", {{"times", "256"}}},
           {"1", "263", {{"SysCode", "100000000"}}},
           {"2", "103", {{"SysCode", "4294967303"}}},
           {"6", "215", {{"HoardQty", "3e9"}}},
           {"9", "215", {{"price4", "1e39"}}},
           // Cut, 3, 5, 4400 and 30.
           {"3", "203", {{"WaterNo", "259"}}},
           {"1", "103", {{"times", "4294967301"}}},
           {"6", "103", {{"CurrentLoad", "4294971696"}}},
           {"6", "103", {{"AlertLevel1", "4294967326"}}},
           {"9", "215", {{"amount1", "4294967396"}}}}) {
    EXPECT_EQ(IdOf(Make(function, type, changes)), -1000) << row++;
    EXPECT_EQ(Outside().Shown(), Lines{});
  }
  EXPECT_THROW(Make("2", "103", {{"SysCode", "x"}}), std::invalid_argument);
  EXPECT_EQ(control::Answered([] { return control::T5557ToolCard(1, 3, 7); }), -99);
}

TEST(FunctionCards, AnAreaCodeThatIsNoNumberFailsTheCallWhateverTheFunction) {
  Outside().Script("ReadW16CardTimes", 1);
  Outside().Script("ReadW16Card", 0);
  for (const auto& [vendor, function, type] :
       {tuple("1", "11", "203"), tuple("1", "6", "219"), tuple("1", "7", "130"),
        tuple("1", "3", "130"), tuple("1", "3", "203"), tuple("1", "0", "103"),
        tuple("1", "11", "240"), tuple("25", "1", "263")}) {
    for (const char* sys_code : {"x", "", "7a"}) {
      SCOPED_TRACE(vendor + (' ' + std::string(function)) + ' ' + type + " '" + sys_code + "'");
      EXPECT_THROW(Make(function, type, {{"VendorID", vendor}, {"SysCode", sys_code}}),
                   std::invalid_argument);
      EXPECT_EQ(Outside().Shown(), Lines{});
    }
  }
  EXPECT_EQ(IdOf(Make("11", "203", {{"SysCode", " 27 "}})), 1);
}

TEST(FunctionCards, TheNewestReadingComesBackUnescaped) {
  const auto fill = [](auto& rec) {
    rec.AreaCode = 9;
    rec.CardType = 2;
    rec.UserNo = 9'876'543'210;
    rec.TotalDosage = 120;
    rec.Surplus = 2.5;
    rec.StepMode = 3;
    return 0;
  };
  const auto fill_water = [=](const Arguments& all) { return fill(all.back().As<TWData>()); };
  Outside().Script("ReadE16CardTimes", 4);
  Outside().Script("ReadW16CardTimes", 5);
  Outside().Script("ReadE16Card", [=](const Arguments& all) { return fill(all[2].As<TEData>()); });
  for (const char* read :
       {"ReadW16Card", "Read_Infa_ZG_Card", "Read_WX_CBCard", "Read_QB_CBCard"}) {
    Outside().Script(read, fill_water);
  }

  using Types = std::vector<int32_t>;
  for (const auto& [types, call, mode] : std::vector<tuple<Types, std::string, std::string>>{
           {{101, 103, 104}, "ReadE16Card(1, 4, <208 bytes>)", ""},
           {{203, 204, 205}, "ReadW16Card(1, 5, <224 bytes>)", R"(,"MeterMode":"")"},
           {{120, 121, 211}, "Read_Infa_ZG_Card(1, <224 bytes>)", R"(,"MeterMode":"")"},
           {{221}, "Read_WX_CBCard(1, <224 bytes>)", R"(,"MeterMode":"")"},
           {{130, 131, 219}, "Read_QB_CBCard(1, <224 bytes>)", R"(,"MeterMode":"3")"}}) {
    for (const int32_t type : types) {
      EXPECT_EQ(Make("11", std::to_string(type)),
                R"({"Result" : 1,"Message" : "{"SysCode":"9","CardID" : "002-9876543210",)"
                R"("TotalDosage" : "120.000000","Surplus" : "2.500000")" +
                    mode + R"(}"})");
      EXPECT_EQ(Outside().Shown().back(), call);
      EXPECT_EQ(Dump(Outside().calls.back().arguments.back().bytes),
                mode.empty() ? Record(208, {}) : Record(224, {{24, type}}));
    }
    Outside().Script(call.substr(0, call.find('(')), -76);
    EXPECT_EQ(IdOf(Make("11", std::to_string(types[0]))), -76);
  }
}

}  // namespace
}  // namespace vorn::test
