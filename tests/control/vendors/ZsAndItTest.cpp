#include "tests/control/vendors/Vendor.h"

namespace vorn::test {
namespace {

constexpr char kZsIdentify[] = "ZSMeterInterFace.ZS_ReadCard_ID";
constexpr char kZsRead[] = "ZSMeterInterFace.ZS_ReadCard";
constexpr char kZsWrite[] = "ZSMeterInterFace.ZS_WriteCard";
constexpr char kZsFunction[] = "ZSMeterInterFace.ZS_WriteFuncCard";

const Vendor kZs{{{"VendorID", "14"}, {"CardID", "5000000000"}}, {{"MetOrder", "0"}}};

TEST(Zs, EveryCallGetsItsPortAndPassesOnItsCode) {
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器1端口=4\n");
  for (const char* function : {kZsIdentify, kZsRead, kZsWrite, kZsFunction}) {
    Outside().Script(function, 7);
  }
  EXPECT_EQ(IdOf(kZs.Identify()), -7);
  EXPECT_EQ(IdOf(kZs.Read()), 7);
  EXPECT_EQ(kZs.Write(), 7);
  EXPECT_EQ(kZs.WriteFunction({{"MeterCode", "表"}}), 7);
  EXPECT_EQ(
      Calls(),
      "ZS_ReadCard_ID(3, <4 bytes>, <4 bytes>, 2) ZS_ReadCard(3, <232 bytes>, 2) "
      "ZS_WriteCard(3, <232 bytes>, 2) ZS_WriteFuncCard(4, 2, {0:\"7\" 1:\"0\" 5:\"\xB1\xED\" "
      R"(6:"5" 7:"30" 8:"500.5" 9:"103" 10:"4400" 11:"40"}, 2))");
}

TEST(Zs, OnlyTheEntryOfOrder0IsRead) {
  for (const auto& [order, mark, values] :
       {tuple("0", 1, "1 2.5 8 4.5 9 77.5"), tuple("0", 2, "0 2.5 8 4.5 9 77.5"),
        tuple("1", 1, "0 50 8800 10 3 150")}) {
    ScriptFill(kZsRead, 0,
               {{1, {{8, 2.5}, {40, 8999}, {56, 4.5}, {64, 9}, {72, 77.5}, {220, mark}}}});
    EXPECT_EQ(Pick(kZs.Read({{{"MetOrder", order}}}), {"Runstats", "LastBuyQty", "CurrentLoad",
                                                       "AlertLevel2", "TradeTimes", "TotalDosage"}),
              values);
    EXPECT_EQ(Outside().Last(kZsRead).arguments[1].bytes, Bytes(232));
  }
}

TEST(Zs, AWriteSendsOneMeterAndDropsNoPurchase) {
  const Keys idle = {{"LastBuyQty", "0"}, {"TradeTimes", "8"}};
  Outside().Script(kZsWrite, 0);
  EXPECT_EQ(kZs.Write({idle, {}, Merged({{"MetOrder", "1"}}, idle)}), 1);
  EXPECT_EQ(Dump(Outside().Last(kZsWrite).arguments[1].bytes),
            Record(232, {{8, 50.0},
                         {16, int64_t{5000000000}},
                         {28, 7},
                         {40, 8800},
                         {44, 1600},
                         {56, 10.0},
                         {64, 3},
                         {72, 150.0}}));
  Calls();
  for (const Meters& meters : std::vector<Meters>{{},
                                                  {Merged({{"MetOrder", "1"}}, idle)},
                                                  {{}, idle},
                                                  {{}, {{"MetOrder", "1"}}},
                                                  {idle, idle, idle, idle, {}},
                                                  {{{"TradeTimes", "65536"}}},
                                                  {{{"CurrentLoad", "3000000"}}},
                                                  {{{"LastBuyQty", "-5"}}}}) {
    EXPECT_EQ(kZs.Write(meters), -1000) << meters.size();
  }
  EXPECT_EQ(kZs.With({{"SysCode", "2147483648"}}).Write(), -1000);
  EXPECT_EQ(kZs.With({{"CardID", "001-0000012345"}}).Write(), -17);
  EXPECT_EQ(Calls(), "");
}

constexpr char kItRead[] = "MyDll.fn_iTReCard";
constexpr char kItClear[] = "MyDll.fn_iTClearCard";
constexpr char kItWrite[] = "MyDll.fn_iTWriteCard";

const Vendor kIt{{{"VendorID", "27"}, {"CardID", "0012345"}}, {{"MetOrder", "4"}}};

TEST(It, ReadsWholeUnits) {
  for (const auto& [count, mark, state] :
       {tuple("3", 0, "1"), tuple("0", 0, "0"), tuple("3", 2, "0")}) {
    ScriptFill(kItRead, 0,
               {{1,
                 {{4, mark},
                  {12, 31},
                  {16, 4567},
                  {20, 19},
                  {24, 29},
                  {28, 39},
                  {32, 49},
                  {36, 125},
                  {44, 69},
                  {48, -79}}}});
    const std::string answer = kIt.Read({{{"TradeTimes", count}}});
    EXPECT_EQ(ValueIn(answer, "Runstats"), state);
    EXPECT_EQ(Pick(answer, {"AlertLevel1", "AlertLevel2", "HoardQty", "TradeTimes", "LastBuyQty",
                            "fUseTotal", "Surplus", "MetStatus"}),
              "1 2 3 49 12 6 -7 |||0||0||00|IC卡|");
    EXPECT_EQ(Identity(kIt.Identify()), "27 31 4567");
    EXPECT_EQ(Calls(), "fn_iTReCard(0, <64 bytes>, 4) fn_iTReCard(0, <64 bytes>, 1)");
  }
}

TEST(It, ClearsAndThenWritesTenths) {
  Outside().Script(kItClear, 0);
  Outside().Script(kItWrite, 0);
  for (const auto& [operation, count, inserted, mode] :
       {tuple("1", 5, "0", "0"), tuple("4", 5, "0", "0"), tuple("2", 1, "0", "0"),
        tuple("2", 2, "1", "1"), tuple("3", 1, "1", "0"), tuple("3", 1, "0", "1"),
        tuple("3", 2, "1", "1"), tuple("9", 0, "1", "1")}) {
    EXPECT_EQ(kIt.Write({{{"iOpert", operation},
                          {"TradeTimes", std::to_string(count)},
                          {"isInsert", inserted},
                          {"HoardQty", "0.75"},
                          {"LastBuyQty", "12.25"}}}),
              1);
    EXPECT_EQ(
        Dump(Outside().Last(kItWrite).arguments[2].bytes),
        Record(36, {{0, 7}, {4, 12345}, {8, 200}, {12, 100}, {16, 8}, {20, count}, {24, 122}}));
    EXPECT_EQ(Calls(),
              "fn_iTClearCard(4) fn_iTWriteCard(" + std::string(mode) + ", 0, <36 bytes>, 4)");
  }
}

TEST(It, ARequestThatDoesNotConvertLeavesTheCardAlone) {
  Outside().Script(kItClear, 0);
  EXPECT_EQ(kIt.With({{"SysCode", "x"}}).Write(), -17);
  EXPECT_EQ(kIt.With({{"CardID", "4294979641"}}).Write(), -1000);
  for (const Meters& meters : std::vector<Meters>{{{{"LastBuyQty", "214748365"}}},
                                                  {{{"MetOrder", "0"}}},
                                                  {{{"MetOrder", "5"}}},
                                                  {{{"TradeTimes", "-1"}}},
                                                  {{{"LastBuyQty", "-5"}}},
                                                  {{}, {}}}) {
    EXPECT_EQ(kIt.Write(meters), -1000);
  }
  EXPECT_EQ(IdOf(kIt.Read({{{"MetOrder", "5"}}})), -1000);
  EXPECT_EQ(IdOf(kIt.Read({{{"TradeTimes", "65536"}}})), -1000);
  EXPECT_EQ(Calls(), "");
}

TEST(It, NoFailureTurnsInto0) {
  for (const auto& [answer, id] : {tuple(-1, -4999), tuple(3, -5003), tuple(-5000, -5000),
                                   tuple(-5003, -3), tuple(INT32_MAX, INT32_MIN)}) {
    for (const char* function : {kItRead, kItClear, kItWrite}) Outside().Script(function, answer);
    EXPECT_EQ(tuple(IdOf(kIt.Identify()), IdOf(kIt.Read()), kIt.Write()), tuple(id, id, id));
    EXPECT_FALSE(Contains(Calls(), "fn_iTWriteCard"));
    Outside().Script(kItClear, 0);
    EXPECT_EQ(kIt.Write(), id);
    Calls();
  }
}

}  // namespace
}  // namespace vorn::test
