// The built control with the other built libraries, and with the stand-in DLLs of other makers.
#include "simulator/Scripted.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/cards/T5557.h"
#include "simulator/cards/TouchMemory.h"
#include "tests/control/Requests.h"
#include "tests/control/wine/Host.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using X = IVornMeterX;

class Vendors : public Host {
 protected:
  Vendors() { SaveSettings("XSystem.ini", "[读卡器设置]\r\n读卡器1端口=1\r\n读卡器6端口=1\r\n"); }
  ~Vendors() override { SaveSettings("XSystem.ini", ""); }
};

TEST_F(Vendors, SellsThroughKestcard) {
  auto& tag = sim::Slot().Insert<sim::T5557>();
  tag.Protect(Hex("31 47 15 93"));
  tag.Data()[0] = 'a';
  const std::string request = CardRequest(kXml, {{"VendorID", "24"}, {"CardID", "123456"}});
  EXPECT_EQ(IdOf(AskNewControl(&X::WriteCard, request)), 1);
  EXPECT_EQ(Dump(tag.Data(), 0, 12), "61 12 34 56 00 00 03 00 50 00 00 42");

  Poke(tag.Data(), 12, "20 01 00 00 50 01 00 00 03 00 01 72");
  EXPECT_EQ(Pick(AskNewControl(&X::ReadCard, request), {"Surplus", "fUseTotal", "MetStatus"}),
            "30 120 开阀");
}

TEST_F(Vendors, SellsThroughTessmeter) {
  const auto request = [](const char* operation, const char* amount) {
    return CardRequest(kJson, {{"VendorID", "10"}, {"CardID", "12345678"}},
                       {{{"HeadID", "280"},
                         {"iOpert", operation},
                         {"isInsert", "1"},
                         {"LastBuyQty", amount},
                         {"Overdraft", "4"}}});
  };
  auto& record = sim::Slot().Insert<sim::DS1991>().subkeys[0].data;
  ASSERT_EQ(CallEntryPoint("DllRegisterServer", L"Tessmeter.dll"), S_OK);
  for (const auto& [operation, amount, start] :
       {std::tuple("1", "20", "K10K20Q10000001T4N"), std::tuple("3", "7", "7HN"),
        std::tuple("2", "30", "37N"), std::tuple("2", "-12", "25N")}) {
    EXPECT_EQ(IdOf(AskNewControl(&X::WriteCard, request(operation, amount))), 1);
    EXPECT_TRUE(AsText(record).starts_with(start)) << AsText(record);
  }
  EXPECT_EQ(IdOf(AskNewControl(&X::WriteCard, request("2", "-26"))), -1);
  EXPECT_EQ(Pick(AskNewControl(&X::ReadCard, request("2", "0")), {"LastBuyQty", "Runstats"}),
            "25 1");
  EXPECT_EQ(ValueIn(AskNewControl(&X::ReadCard_ID, request("2", "0")), "CardID"), "12345678");

  std::ranges::fill(record, ' ');
  CopyBytes(AsBytes("j-15TE0T120I2345G1"), record);
  EXPECT_EQ(Pick(AskNewControl(&X::ReadCard, request("2", "0")), {"Surplus", "MetStatus"}),
            "-15 正常|阀开||0||0||00|纽扣卡|");
  EXPECT_EQ(CallEntryPoint("DllCanUnloadNow", L"Tessmeter.dll"), S_OK);

  ASSERT_EQ(CallEntryPoint("DllUnregisterServer", L"Tessmeter.dll"), S_OK);
  EXPECT_EQ(IdOf(AskNewControl(&X::WriteCard, request("2", "30"))), -17);
}

TEST_F(Vendors, WritesAnSle4442ThroughTheReaderLibrary) {
  auto& card = sim::Slot().Insert<sim::Sle4442>();
  card.code = {0x73, 0x82, 0x56};
  const std::string request =
      CardRequest(kXml, {{"VendorID", "16"}, {"SysCode", "1234"}, {"CardID", "0056-0012345678"}},
                  {{{"HeadID", "140"}, {"iOpert", "1"}}});
  EXPECT_EQ(IdOf(AskNewControl(&X::WriteCard, request)), 1);
  EXPECT_EQ(Dump(card.memory, 96, 4), "00 24 00 00");
  EXPECT_EQ(Pick(AskNewControl(&X::ReadCard_ID, request), {"SysCode", "CardID"}),
            "1234 0056-0012345678");
}

TEST_F(Vendors, ReachesEveryFunctionOfTheOtherMakersLibraries) {
  sim::Outside().Script("MyDll.fn_iTClearCard", 0);
  AskNewControl(&X::ReadCard_ID, R"({"VendorID":0})");
  for (const auto& [vendor_id, order] : Keys{{"14", "0"}, {"20", "1"}, {"27", "2"}}) {
    const std::string request =
        CardRequest(kJson, {{"VendorID", vendor_id}, {"CardID", "5"}}, {{{"MetOrder", order}}});
    AskNewControl(&X::ReadCard, request);
    AskNewControl(&X::WriteCard, request);
    AskNewControl(&X::WriteFunctionCard, FunctionRequest(kJson, {{"VendorID", vendor_id}}));
  }
  const std::string texts =
      R"({0:"7" 1:"0" 5:"M1" 6:"5" 7:"30" 8:"500.5" 9:"103" 10:"4400" 11:"40"})";
  EXPECT_EQ(sim::Outside().Shown(),
            (std::vector<std::string>{
                R"(OMeterInterFace.Read_Oth_CardID(<1032 bytes>, 2, "com1"))",
                "ZSMeterInterFace.ZS_ReadCard_ID(0, <4 bytes>, <4 bytes>, 2)",
                "ZSMeterInterFace.ZS_ReadCard(0, <232 bytes>, 2)",
                "ZSMeterInterFace.ZS_WriteCard(0, <232 bytes>, 2)",
                "ZSMeterInterFace.ZS_WriteFuncCard(1, 2, " + texts + ", 2)",
                R"(OMeterInterFace.Read_Oth_Card(<1032 bytes>, 2, "com1"))",
                R"(OMeterInterFace.Write_Oth_Card(<1032 bytes>, 2, "com1"))",
                "OMeterInterFace.Write_Oth_Func_Card(2, " + texts + R"(, 2, "com1"))",
                "MyDll.fn_iTReCard(0, <64 bytes>, 2)", "MyDll.fn_iTClearCard(2)",
                "MyDll.fn_iTWriteCard(1, 0, <36 bytes>, 2)"}));
}

}  // namespace
}  // namespace vorn::test
