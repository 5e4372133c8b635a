// The built control reaches the DLLs of the product lines, the system cards and the T5557 cards.

#include "tests/control/Records.h"
#include "tests/control/wine/Host.h"

namespace vorn::test {
namespace {

using LineLibraries = Host;

std::string Ask(RequestMethod method, const std::string& request) {
  Outside().calls.clear();
  return AskNewControl(method, request);
}

TEST_F(LineLibraries, EachSellsAndReads) {
  const Keys rw{{"VendorID", "13"}};
  const Keys t5557{{"VendorID", "25"}, {"CardID", "12"}};
  const Keys cpu{{"CardID", "12"}};
  Outside().Script("GWSD.OpenCom", 1);
  Outside().Script("ScMwT5557_PUB.PublishNewCard", 1);
  for (const auto& [type, card, library, write, read, done] :
       std::vector<tuple<const char*, Keys, std::string, const char*, const char*, int>>{
           {"130", {}, "QBmeterInterface.", "Write_QB_Elec", "Read_QB_Elec", 0},
           {"219", {}, "QBmeterInterface.", "Write_QB_Water", "Read_QB_Water", 0},
           {"240", {}, "QB_Hot_MeterInterface.", "Write_QB_HOT_Water", "Read_QB_HOT_Water", 0},
           {"234", {}, "InfraStepMeter.", "Write_Infra_Water", "Read_Infra_Water", 0},
           {"262", {}, "WriteLessStepMeter.", "Write_Less_STEP_Water", "Read_Less_Step_Water", 0},
           {"211", {}, "InfraWater_Interface.", "Write_infraWater_Card", "Read_infraWater_Card", 0},
           {"221", {}, "WireLess_Meter.", "WriteLessUserCard", "ReadLessUserCard", 0},
           {"143", cpu, "GWSD.", "Make_User_Card_Loh_sm1", "ReadUser", 0},
           {"233", rw, "DllRWCard.", "WriteSystemCard", "ReadSystemCardInfo", 1},
           {"263", t5557, "ScMwT5557_PUB.", "RechargeCard", "ReadT5557Card", 1}}) {
    SCOPED_TRACE(write);
    const Keys meter{{"HeadID", type},
                     {"iOpert", "1"},
                     {"MeterCode", "12"},
                     {"StarTime", "20240101"},
                     {"EndTime", "20240131"}};
    const std::string request = CardRequest(kXml, card, {meter});
    Outside().Script(library + write, done);
    EXPECT_EQ(IdOf(Ask(&IVornMeterX::WriteCard, request)), 1);
    EXPECT_NO_THROW(Outside().Last(library + write));
    Ask(&IVornMeterX::ReadCard, request);
    EXPECT_NO_THROW(Outside().Last(library + read));
  }
}

TEST_F(LineLibraries, RecordsPassedByValueArriveWhole) {
  Ask(&IVornMeterX::WriteCard, CardRequest(kJson, {}, {{{"HeadID", "211"}}}));
  EXPECT_EQ(Dump(Received(0)),
            Record(240, {{0, 7}, {4, 1}, {8, 12345LL}, {16, 150.0f}, {20, 1}, {24, 10}, {28, 20}}));

  Ask(&IVornMeterX::WriteCard, CardRequest(kJson, {}, {{{"HeadID", "221"}, {"MetOrder", "3"}}}));
  const auto third = reinterpret_cast<uint32_t>(Outside().calls.at(0).arguments[3].memory.data());
  EXPECT_EQ(Dump(Received(0)), Record(32, {{0, 7}, {2, 1}, {8, 12345LL}, {24, third}}));
  EXPECT_EQ(Dump(Received(0, 3)), Record(104, {{2, 20}, {4, 10}, {8, 150LL}}));
}

TEST_F(LineLibraries, FunctionsOfTheSameNameGoToTheirOwnLibrary) {
  for (const auto& [function, type, call] :
       std::vector<tuple<const char*, const char*, std::string>>{
           {"1", "130", "QBmeterInterface.Writecard_Clear(130, 7, 5)"},
           {"1", "234", "InfraStepMeter.Writecard_Clear(234, 7, 5)"},
           {"2", "130", "QBmeterInterface.Writecard_Check(130, 7)"},
           {"2", "234", "InfraStepMeter.Writecard_Check(234, 7)"},
           {"3", "130", "QBmeterInterface.Writecard_SetNo(130, 3)"},
           {"4", "130", "QBmeterInterface.Writecard_ModifyDate(130, 7, 45293.25)"},
           {"4", "240", "QB_Hot_MeterInterface.QB_HOT_Writecard_ModifyDate(240, 7, 45293.25)"}}) {
    Ask(&IVornMeterX::WriteFunctionCard,
        FunctionRequest(kXml, {{"CardFunc", function}, {"HeadID", type}}));
    EXPECT_EQ(Outside().Shown(), Lines{call});
  }

  // VornMeter has these names too. Only it answers thus to an area code of 0, or to a meter type
  // that has no such card.
  for (const auto& [function, id] :
       {tuple("1", -103), tuple("2", -103), tuple("4", -120), tuple("3", -112)}) {
    const Keys changes{{"CardFunc", function}, {"SysCode", "0"}};
    EXPECT_EQ(IdOf(Ask(&IVornMeterX::WriteFunctionCard, FunctionRequest(kXml, changes))), id);
    EXPECT_EQ(Outside().Shown(), Lines{});
  }
}

}  // namespace
}  // namespace vorn::test
