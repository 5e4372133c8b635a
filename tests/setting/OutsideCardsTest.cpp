// The setting cards that other makers' libraries write.
#include <functional>

#include "simulator/Scripted.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using sim::Outside;
using OutsideCards = CardLibrary;
using Call = std::function<int32_t()>;

constexpr const char* kDate = "2025-01-01 06:00:00";

Bytes LastRecord(const std::string& function) {
  return Outside().Last(function).arguments[0].bytes;
}

TEST_F(OutsideCards, TheArgumentsGoOutAndTheAnswerComesBack) {
  const std::pair<Call, std::string> cases[] = {
      {[] { return Writecard_CBData(1, 134, 7); }, "InfraStepMeter.Writecard_CBData(134, 7)"},
      {[] { return Writecard_Check(1, 135, 7, 1); }, "InfraStepMeter.Writecard_Check(135, 7)"},
      {[] { return Writecard_Clear(1, 234, 7, 300, 1, 0); },
       "InfraStepMeter.Writecard_Clear(234, 7, 300)"},
      {[] { return Writecard_ModifyDate(1, 234, 7, "2025/1/1"); },
       "InfraStepMeter.WriteCard_SetDatetime(234, 7, \"2025/1/1\")"},
      {[] { return Writecard_Check(1, 222, 7, 1); }, "TimeCtrlInterFace.Writecard_Check(222, 7)"},
      {[] { return Writecard_Clear(1, 236, 7, 300, 1, 0); },
       "TimeCtrlInterFace.Writecard_Clear(236, 7, 300)"},
      {[] { return Writecard_ModifyDate(1, 222, 7, kDate); },
       "TimeCtrlInterFace.Writecard_ModifyDate(222, 7, 45658.25)"},
      {[] { return Writecard_ValveTest(1, 236); }, "TimeCtrlInterFace.Writecard_FM_Test(236, 0)"},
      {[] { return Writecard_Check(1, 235, 7, 1); },
       "WriteLessStepMeter.Writecard_Less_Step_Check(7)"},
      {[] { return Writecard_Clear(1, 235, 7, 300, 1, 0); },
       "WriteLessStepMeter.Writecard_Less_Step_Clear(7, 300)"},
      {[] { return Writecard_ModifyDate(1, 235, 7, kDate); },
       "WriteLessStepMeter.WriteCard_Less_Step_SetDatetime(7, \"2025-01-01 06:00:00\")"},
      {[] { return Writecard_CBData(1, 221, 7); }, "WireLess_Meter.W_LessReadMeter_Card(7)"},
      {[] { return Writecard_Clear(1, 221, 7, 300, 1, 0); },
       "WireLess_Meter.W_LessClear_Card(7, 44)"},
      {[] { return Writecard_SetNo(1, 221, 3); }, "WireLess_Meter.W_LessWaterNo_Card(0, 3)"},
      {[] { return Writecard_Clear(5, 230, 7, 300, 1, 0); },
       "JD4442_InterFace.JD_Write4442_Func_Card(1, 230, 1, 1, null)"},
      {[] { return Writecard_SetNo(5, 230, 259); },
       "JD4442_InterFace.JD_Write4442_Func_Card(1, 230, 2, 3, null)"},
      {[] { return Writecard_SQK(5, 0); },
       "JD4442_InterFace.JD_Write4442_Func_Card(1, 230, 3, 1, null)"},
      {[] { return Writecard_Check(5, 230, 7, 2); },
       "JD4442_InterFace.JD_Write4442_Func_Card(1, 230, 4, 1, null)"},
      {[] { return Writecard_ModifyDate(5, 230, 7, kDate); },
       "JD4442_InterFace.JD_Write4442_Func_Card(1, 230, 5, 1, \"2025/1/1 6:00:00\")"},
  };
  for (const auto& [call, shown] : cases) {
    for (const int32_t answer : {0, -9, 2}) {
      Outside().calls.clear();
      Outside().Script(shown.substr(0, shown.find('(')), answer);
      EXPECT_EQ(call(), answer) << shown;
      EXPECT_EQ(Outside().Shown(), std::vector{shown});
    }
  }
}

TEST_F(OutsideCards, TheJdPortIsTheNumberThatEndsItsName) {
  for (const auto& [setting, port] : {std::pair{"com3", 3}, {"COM12", 12}, {"4", 4}, {"USB", 1}}) {
    UseReader(4, std::string("竟达读卡器端口=") + setting);
    Writecard_SQK(0, 0);
    EXPECT_EQ(Outside().calls.back().arguments[0].number, port) << setting;
  }
}

TEST_F(OutsideCards, QbRecords) {
  const std::tuple<Call, std::string, std::string> cases[] = {
      {[] { return Writecard_Check(1, 133, 0x1234, 2); }, "MakeRelayCard", "01 01 3412 02 00"},
      {[] { return Writecard_Clear(1, 133, 7, 3, 1, 0); }, "MakeForceCard",
       "01" + std::string(78, '0')},
      {[] { return Writecard_ModifyFhBj(1, 132, 0x1234, 70000, 300, 5, 1234567); }, "MakeInitCard",
       "00 00 3412 3031323334353637 2C01 0000 70110100 D0 000000"},
      {[] { return Writecard_ModifyMaxTj(1, 133, 7, 70000); }, "MakeSetCard",
       "01 04 0000 70110100 0000000000000000 011E 0000"},
  };
  for (const auto& [call, name, record] : cases) {
    const std::string function = "QBQuenEMeter." + name;
    EXPECT_EQ(call(), -401) << name;
    Outside().Script(function, 0);
    EXPECT_EQ(call(), 0) << name;
    EXPECT_EQ(Dump(LastRecord(function)), Dump(Hex(record)));
  }
}

TEST_F(OutsideCards, YhRecords) {
  Bytes blank(448);
  Poke(blank, 4, "03000000 80250000");
  CopyBytes(AsBytes("999999"), blank, 356);
  const auto written = [&](std::string_view head, size_t at, ByteView bytes) {
    Bytes record = blank;
    Poke(record, 0, head);
    CopyBytes(AsBytes("004660"), record, 348);
    CopyBytes(bytes, record, at);
    return Dump(record);
  };
  Outside().Script("YHMeter.Write_Card", 5);
  EXPECT_EQ(Writecard_Check(3, 170, 4660, 2), 5);
  EXPECT_EQ(Dump(LastRecord("YHMeter.Write_Card")), written("00 01", 312, Hex("02")));
  EXPECT_EQ(Writecard_Clear(3, 170, 4660, 1, 1, 98765), 5);
  EXPECT_EQ(Dump(LastRecord("YHMeter.Write_Card")), written("00 06", 289, AsBytes("0000098765")));
  EXPECT_EQ(Outside().calls.size(), 2U);

  // Type 171 keeps what was read, even by a read that failed.
  Outside().Script("YHMeter.Read_Card", [](const auto& arguments) {
    Poke(arguments[0].memory, 0, "09 09 77");
    return -1;
  });
  EXPECT_EQ(Writecard_Clear(3, 171, 4660, 1, 1, 98765), 5);
  EXPECT_EQ(LastRecord("YHMeter.Read_Card"), blank);
  EXPECT_EQ(Dump(LastRecord("YHMeter.Write_Card")), written("01 06 77", 277, Hex("AB")));
}

}  // namespace
}  // namespace vorn::test
