#include "simulator/Machine.h"
#include "tests/control/Records.h"

namespace vorn::test {
namespace {

constexpr char kWrite[] = "DllRWCard.WriteSystemCard";
constexpr char kAuthCode[] = "ABCDEFGHIJKLMNOPQRS";

class SystemCard : public testing::Test {
 protected:
  SystemCard() {
    SaveSettings("XSystem.ini", std::string("[系统参数]\ndebug=1\nauthcode=") + kAuthCode);
    Outside().Script(kWrite, 1);
  }

  // The first `failures` reads fail with error 21.
  static void InsertCard(size_t failures, const Fields& params, const Fields& data) {
    Outside().Script("DllRWCard.ReadSystemCardInfo", [=](const Arguments& arguments) {
      arguments[2].As<int32_t>() = 21;
      if (Outside().calls.size() <= failures) return 0;
      Store(arguments[0].memory, params);
      Store(arguments[1].memory, data);
      return 1;
    });
  }

  static std::string Block(int32_t mode_a, int32_t mode_b, Fields fields, const Fields& more = {}) {
    fields.insert(fields.begin(),
                  {{0, 100}, {4, 9600}, {8, mode_a}, {12, mode_b}, {16, kAuthCode}});
    return Record(256, fields, more);
  }

  const Keys card_{{"VendorID", "13"}, {"CardID", "A12345"}};
};

TEST_F(SystemCard, TheIdentityIsTriedInThreeWays) {
  const auto identify = [](size_t failures, const Fields& params) {
    InsertCard(failures, params, {{3, "987654321098"}});
    return Pick(Identify("13"), {"CardID", "SysCode"});
  };
  EXPECT_EQ(identify(0, {{60, "0"}}), "0 0");
  EXPECT_EQ(identify(1, {{36, 77}, {60, "123456789012"}}), "12345678901 77");
  EXPECT_EQ(identify(2, {{60, "0"}}), "98765432109 ");
  EXPECT_EQ(Dump(Received(0)), Block(2, 2, {{40, 1}}));
  EXPECT_EQ(Dump(Received(1)), Block(0, 1, {{40, 1}}));
  EXPECT_EQ(Dump(Received(2)), Block(0, 1, {{40, 6}}));
  InsertCard(3, {}, {});
  EXPECT_EQ(IdOf(Identify("13")), -21);
}

TEST_F(SystemCard, TheStatusCodeTellsWhetherTheMeterHasWrittenBack) {
  const auto read = [this](size_t failures, const char* status, const Keys& meter = {}) {
    InsertCard(failures, {{84, 4}, {88, 1.5}, {152, 2.5}},
               {{0, status},
                {32, 3.5},
                {40, 4.5},
                {64, 5.5},
                {72, 6.5},
                {80, 0x10005},
                {88, 7.5},
                {96, 8.5},
                {104, "\xBF\xAA"},
                {108, 11},
                {112, -12}});
    return Pick(ReadMeters({meter}, card_),
                {"Runstats", "TradeTimes", "LastBuyQty", "TotalDosage", "Surplus", "fUseTotal",
                 "HoardQty", "AlertLevel2", "MetStatus"});
  };
  EXPECT_EQ(read(0, "01"), "0 5 5.5 6.5 7.5 8.5 4.5 3.5 开|||11||-12||01|IC卡|");
  EXPECT_EQ(Dump(Received(0)), Block(0, 1, {{40, 1}, {44, 14}}));
  EXPECT_EQ(read(1, "55"), "0 5 5.5 6.5 7.5 8.5 4.5 3.5 开|||11||-12||55|IC卡|");
  EXPECT_EQ(read(0, "00"), "1 4 1.5 2.5 0 0 0 10 |||0||0||00|IC卡|");
  EXPECT_EQ(read(1, "01", {{"TradeTimes", "0"}}), "0 4 1.5 2.5 0 0 0 10 |||0||0||01|IC卡|");

  EXPECT_EQ(IdOf(ReadMeters({WithTariff({{"HeadID", "233"}})}, card_)), -21);
  EXPECT_EQ(Dump(Received(0)), Block(2, 2, {{40, 1}, {44, 15}}));
}

TEST_F(SystemCard, AWriteFillsTheBlock) {
  const Fields sale{{36, 7},     {40, 1},    {44, 15},    {48, 17},   {56, 2},     {60, "A12345"},
                    {84, 1},     {88, 50.0}, {104, 10.0}, {112, 9.5}, {176, 1.25}, {184, 11},
                    {192, 2.25}, {200, 22},  {208, 3.25}, {216, 33},  {224, 4.25}, {248, "240506"}};
  const Fields with_usage{{40, -6}, {152, 80.0}, {160, 50.0}};
  for (const auto& [operation, inserted, used, more] :
       std::vector<tuple<const char*, const char*, const char*, Fields>>{
           {"2", "1", "30", {}},
           {"1", "0", "0", {}},
           {"1", "0", "30", with_usage},
           {"3", "1", "30", with_usage},
           {"3", "0", "30", {}}}) {
    const Keys meter{{"iOpert", operation}, {"isInsert", inserted}, {"fUseTotal", used},
                     {"TradeTimes", "1"},   {"MetOrder", "2"},      {"HoardQty", "9.5"}};
    ASSERT_EQ(WriteMeters({WithTariff(meter)}, card_), 1);
    EXPECT_EQ(Dump(Received(0)), Block(0, 1, sale, more)) << operation << inserted << used;
  }
  EXPECT_FALSE(Contains(sim::Machine().files.at("c:\\WriteLog.txt"), kAuthCode));
}

TEST_F(SystemCard, FunctionCards) {
  Outside().Script("DllRWCard.RecySystemCardRW", 1);
  for (const auto& [function, more] : std::vector<tuple<std::string, Fields>>{
           {"1", {{40, 3}}},
           {"2", {{40, 2}}},
           {"3", {}},
           {"4", {{40, 10}, {136, "240102"}, {143, "060000"}}},
           {"6", {{40, 5}, {104, 15.0}, {112, 500.5}}},
           {"8", {}},
           {"10", {{40, 9}, {16, std::array<char, 20>{'7'}}}}}) {
    SCOPED_TRACE(function);
    ASSERT_EQ(
        IdOf(MakeFunctionCard({{"VendorID", "13"}, {"HeadID", "233"}, {"CardFunc", function}})), 1);
    EXPECT_EQ(Outside().calls.at(0).function,
              function == "8" ? "DllRWCard.RecySystemCardRW" : kWrite);
    EXPECT_EQ(Dump(Received(0)), Block(2, 2, {{36, 7}, {44, 14}, {48, 17}, {56, 1}}, more));
  }
}

TEST_F(SystemCard, AFailureWithoutAReasonIsStillAFailure) {
  ScriptFill(kWrite, 0, {{1, {{0, 33}}}});
  EXPECT_EQ(WriteMeters({{}}, card_), -33);
  Outside().Script(kWrite, 0);
  EXPECT_EQ(WriteMeters({{}}, card_), -1);
  EXPECT_EQ(IdOf(ReadMeters({{}}, card_)), -1);
}

TEST_F(SystemCard, WhatHasNoRoomIsRefused) {
  EXPECT_EQ(WriteMeters({{}, {}}, card_), -1000);
  EXPECT_EQ(WriteMeters({{}}, Merged({{"CardID", std::string(24, 'A')}}, card_)), -1000);
  EXPECT_EQ(WriteMeters({{}}, Merged({{"SysCode", "2147483648"}}, card_)), -1000);
  for (const Keys& meter : std::vector<Keys>{{{"TradeTimes", "65536"}},
                                             {{"LastBuyQty", "-5"}},
                                             WithTariff({{"MeterMode", "257"}}),
                                             WithTariff({{"Amount2", "-1"}}),
                                             WithTariff({{"Price3", "-1.5"}})}) {
    EXPECT_EQ(WriteMeters({meter}, card_), -1000) << meter.begin()->first;
  }
  EXPECT_EQ(IdOf(ReadMeters({{{"TradeTimes", "-1"}}}, card_)), -1000);
  SaveSettings("XSystem.ini", std::string("[系统参数]\nauthcode=T") + kAuthCode);
  EXPECT_EQ(WriteMeters({{}}, card_), -1000);
  EXPECT_EQ(Outside().Shown(), Lines{});
}

}  // namespace
}  // namespace vorn::test
