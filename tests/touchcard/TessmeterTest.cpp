#include <thread>

#include "tests/touchcard/Bench.h"
#include "touchcard/Tessmeter.h"

namespace vorn::touchcard {
namespace {

using enum TMCardType;

class Facade : public testing::Test {
 protected:
  Facade() {
    sim::InstallIBFS32();
    test::SaveKeys("[Tessmeter]\nSystemCode=87654321");
    TMCard::Set系统授权代码("");
    EXPECT_TRUE(meter.InitControl());
  }

  bool Sell(int16_t amount) { return meter.SaleWater(amount); }

  // As a host would find it.
  std::string Read() {
    if (!meter.ReadCard()) return meter.ErrorInfo;
    return meter.MeterCode + " " + meter.MeterType + " " + std::to_string(meter.CardWater);
  }

  Tessmeter meter;
};

TEST_F(Facade, ServesAnAccountOnBothDevices) {
  for (const TMCardType device : kBothDevices) {
    device == DS1991 ? void(Slot().Insert<sim::DS1991>()) : void(Slot().Insert<sim::DS1961>());
    ASSERT_TRUE(meter.WriteNewMeter("E", 15, "12345678", 0, 30, -1));
    EXPECT_TRUE(OnCard().starts_with("12345678|KK30Q87654321")) << OnCard();
    ASSERT_TRUE(meter.DeleteWater("12345678", "E", 15, 10));
    EXPECT_TRUE(OnCard().starts_with("12345678|K1K20Q87654321T0")) << OnCard();
    EXPECT_EQ(Read(), "12345678 开户卡 20");

    InsertCard(device, "E0Y9T1");
    ASSERT_TRUE(Sell(25));
    EXPECT_EQ(OnCard(), "ACCOUNT1|25N\x15\x10\x30\x45M\x49");
    EXPECT_FALSE(meter.DeleteWater("ACCOUNT1", "E", 15, 26));
    EXPECT_EQ(meter.ErrorInfo, "卡内水量小于删除水量，不能完成删除水量操作！");
    ASSERT_TRUE(meter.DeleteWater("ACCOUNT1", "E", 15, 25));
    EXPECT_EQ(OnCard(), "ACCOUNT1|E0");

    ASSERT_TRUE(meter.WriteUserCard(meter.MeterCode));
    ASSERT_TRUE(Sell(5));
    EXPECT_EQ(Read(), "12345678 水量卡 5");
  }
}

TEST_F(Facade, ASaleAddsToTheWaterOnTheCardAndNeverWraps) {
  InsertCard(DS1991, "25N");
  int16_t amount = 10;
  EXPECT_TRUE(meter.SaleWater(amount));
  EXPECT_EQ(amount, 35);
  EXPECT_TRUE(meter.DeleteWater("ACCOUNT1", "E", 15, 5));
  EXPECT_EQ(Read(), "ACCOUNT1 水量卡 30");

  InsertCard(DS1991, "65540N");
  EXPECT_FALSE(meter.SaleWater(amount));
  EXPECT_EQ(meter.ErrorInfo, "溢出");
  EXPECT_EQ(amount, 35);
  EXPECT_TRUE(meter.DeleteWater("ACCOUNT1", "E", 15, 4));
  EXPECT_TRUE(OnCard().starts_with("ACCOUNT1|65536N")) << OnCard();
}

TEST_F(Facade, TakingWaterBackNeverAddsAny) {
  InsertCard(DS1991, "25N");
  EXPECT_FALSE(meter.DeleteWater("ACCOUNT1", "E", 15, -20));
  EXPECT_EQ(meter.ErrorInfo, "写数据错");
  EXPECT_EQ(OnCard(), "ACCOUNT1|25N");
}

TEST_F(Facade, TheWaterOnADS1961CanOnlyBeTakenBackWhole) {
  InsertCard(DS1961, kSaleOf25);
  EXPECT_FALSE(Sell(10));
  EXPECT_FALSE(meter.DeleteWater("ACCOUNT1", "E", 15, 10));
  EXPECT_EQ(OnCard(), "ACCOUNT1|" + std::string(kSaleOf25));
}

TEST_F(Facade, CountsNoWaterFromAReadThatWentWrong) {
  const auto misread = [](TMCardType device, std::string_view record) {
    InsertCard(device, record);
    Faults().Inject(Fault::kReplyLost, 0,
                    device == DS1991 ? "DS1991 read subkey" : "DS1961 read memory");
  };
  for (const TMCardType device : kBothDevices) {
    misread(device, "K5K20");
    EXPECT_FALSE(Sell(10));
    EXPECT_EQ(meter.ErrorInfo, "读卡失败，请重试！");
    EXPECT_EQ(OnCard(), "ACCOUNT1|K5K20");

    misread(device, "25N");
    EXPECT_FALSE(meter.DeleteWater("ACCOUNT1", "E", 15, 0));
    EXPECT_EQ(OnCard(), "ACCOUNT1|25N");
  }
}

// A replacement reads the card only to show it. A read that went wrong is no failure of the
// replacement, which finds the card again itself.
TEST_F(Facade, AReplacementThatWentThroughReportsNothing) {
  for (const TMCardType device : kBothDevices) {
    for (const auto& [step, fault] : {std::pair{"1-Wire reset", Fault::kReplyLost},
                                      {"1-Wire read ROM", Fault::kReplyCut},
                                      {"1-Wire read ROM", Fault::kReplyGarbled},
                                      {"1-Wire read ROM", Fault::kReplyLost}}) {
      SCOPED_TRACE(testing::Message() << int(device) << " " << step << " " << int(fault));
      InsertCard(device, "E0Y9T1");
      meter.ErrorInfo = "as it was";
      Faults().Inject(fault, 0, step);
      EXPECT_TRUE(meter.WriteUserCard("ACCOUNT1"));
      EXPECT_EQ(meter.ErrorInfo, "as it was");
      EXPECT_EQ(OnCard(), "ACCOUNT1|E0");
    }
  }
  // What the read could not show is still said.
  InsertCard(DS1991, "65540N");
  meter.ErrorInfo.clear();
  EXPECT_TRUE(meter.WriteUserCard("ACCOUNT1"));
  EXPECT_EQ(meter.ErrorInfo, "溢出");
}

// Until a host gives one, a sale is checked against the system code of the key file.
TEST_F(Facade, ReadsASaleOnADS1961UnderTheSystemCodeOfTheKeyFile) {
  InsertCard(DS1961, kSaleOf25);
  EXPECT_EQ(Read(), "ACCOUNT1 水量卡 25");
  test::SaveKeys("[Tessmeter]\nSystemCode=11111111");
  EXPECT_EQ(Read(), "ACCOUNT1 不能识别的卡 0");
}

TEST_F(Facade, SellsNothingOnAnAccountCard) {
  InsertCard(DS1991, "K5K20");
  meter.MeterType = "B";
  EXPECT_FALSE(Sell(1));
  EXPECT_EQ(meter.ErrorCode + meter.ErrorInfo, "A或B型表不能一次开户售水");
  meter.MeterType = "E";
  EXPECT_FALSE(Sell(1));
  EXPECT_EQ(meter.ErrorCode + meter.ErrorInfo, "01本卡为开户卡，请使用开户售水函数");
  EXPECT_EQ(OnCard(), "ACCOUNT1|K5K20");
}

TEST_F(Facade, ReadsAllOfAReturnRecordOrNothing) {
  const auto shown = [&] {
    return testing::PrintToString(
               std::tuple(meter.RemainNum, meter.TotalNum, meter.AlertWaterNum)) +
           meter.MeterType + meter.MeterStat + meter.GateState + meter.ReturnMeterCode;
  };
  for (const TMCardType device : kBothDevices) {
    InsertCard(device, "j-15TE0T120I2345G1");
    EXPECT_TRUE(meter.ReadCard());
    EXPECT_EQ(shown(), "(-15, 120, 0)稽核返回卡正常阀开2345");

    InsertCard(device, "E5Y7T32768B3G0");
    EXPECT_EQ(Read(), "溢出");
    EXPECT_EQ(shown(), "(-15, 120, 0)稽核返回卡正常阀开2345");

    InsertCard(device, "E5Y-B3");
    EXPECT_TRUE(meter.ReadCard());
    EXPECT_EQ(shown(), "(0, 0, 3)空卡电池报警2345");
  }
}

TEST_F(Facade, WritesItsServiceCardsAndKeepsAWritersReasonToItself) {
  InsertCard(DS1991, "E0");
  EXPECT_EQ(meter.WriteTM_CancelAccountCard() ? OnCard() : "", "ACCOUNT1|RRR");
  EXPECT_EQ(meter.WriteTM_TestCard(2) ? OnCard() : "", "        |CC");
  EXPECT_EQ(meter.WriteTM_AuditCard() ? OnCard() : "", "Manager |JJJ");
  EXPECT_EQ(meter.WriteTM_BatteryCard() ? OnCard() : "", "Manager |B10D");

  meter.ErrorInfo = "as it was";
  EXPECT_FALSE(meter.WriteTM_TestCard(-1));
  EXPECT_EQ(meter.ErrorInfo, "as it was");
  meter.ErrorInfo = "";
  Slot().Pull();
  EXPECT_FALSE(meter.WriteTM_AuditCard());
  EXPECT_EQ(meter.ErrorInfo, "");
  EXPECT_EQ(Read(), "读写器上无TM卡");
  EXPECT_FALSE(Sell(1));
  EXPECT_EQ(meter.ErrorInfo, "读卡失败，请重试！");
}

TEST_F(Facade, AMalformedSystemCodeLeavesTheCardAlone) {
  InsertCard(DS1991, "E0");
  test::SaveKeys("[Tessmeter]\nSystemCode=8765432I");
  EXPECT_FALSE(Sell(1));
  EXPECT_EQ(meter.ErrorInfo, "CardKeys.ini: cannot use SystemCode");
  EXPECT_EQ(OnCard(), "ACCOUNT1|E0");
}

// A key that the file does not hold, or gives twice, is as malformed: the key that was wanted first
// is named.
TEST_F(Facade, AKeyThatTheFileDoesNotHoldLeavesTheCardAlone) {
  for (const auto& [key, other] :
       {std::pair{"SystemCode", "87654321"}, {"CardPassword", "our-pass"}}) {
    for (const auto& [how, file] : test::WaysToRefuse("Tessmeter", key, other)) {
      SCOPED_TRACE(testing::Message() << key << ' ' << how);
      InsertCard(DS1991, "E0");
      test::SaveKeyFile(file);
      meter.ErrorInfo.clear();
      EXPECT_FALSE(Sell(1));
      EXPECT_EQ(meter.ErrorInfo,
                std::string("CardKeys.ini: cannot use ") + (file ? key : "CardPassword"));
      EXPECT_EQ(OnCard(), "ACCOUNT1|E0");
    }
  }
  test::SaveKeys();
  EXPECT_TRUE(Sell(1));
  EXPECT_EQ(Read(), "ACCOUNT1 水量卡 1");
}

// A DS1961's image is masked with MaskKey, which a sale needs before it writes a block: without
// it, no byte of the card changes.
TEST_F(Facade, AMaskKeyThatTheFileDoesNotHoldLeavesADs1961Alone) {
  const std::string keys = "[Tessmeter]\nSystemCode=87654321";
  for (const auto& [how, file] : test::WaysToMiss("Tessmeter", "MaskKey")) {
    SCOPED_TRACE(how);
    test::SaveKeys(keys);
    InsertCard(DS1961, "E0Y9T1");
    const Image before = Slot().Find<sim::DS1961>()->memory;
    test::SaveKeyFile(file);
    EXPECT_FALSE(Sell(25));
    EXPECT_EQ(meter.ErrorInfo,
              std::string("CardKeys.ini: cannot use ") + (file ? "MaskKey" : "CardPassword"));
    EXPECT_EQ(Slot().Find<sim::DS1961>()->memory, before);
  }
  test::SaveKeys(keys);
  EXPECT_TRUE(Sell(25));
  EXPECT_EQ(OnCard(), "ACCOUNT1|25N\x15\x10\x30\x45M\x49");
}

TEST_F(Facade, AThreadsObjectsShareOneEngineUntilTheLastEnds) {
  InsertCard(DS1991, "25N");
  EXPECT_TRUE(Tessmeter().ReadCard());
  std::thread([] { EXPECT_FALSE(Tessmeter().ReadCard()); }).join();
  EXPECT_TRUE(meter.ReadCard());

  meter = {};
  EXPECT_TRUE(TouchReader().sessions.empty());
  EXPECT_FALSE(TouchReader().is_set_up);
  EXPECT_EQ(sim::Machine().loaded_libraries, 0);
  EXPECT_EQ(Read(), "动态连接库文件丢失");

  TouchReader().port = -1;
  EXPECT_FALSE(meter.InitControl());
  EXPECT_EQ(meter.ErrorInfo, "串口上没有联接读写器");
}

TEST(FacadeWithoutIBFS32, TrapsTheErrorWhereItPromisesTo) {
  Tessmeter meter;
  EXPECT_FALSE(meter.InitControl());
  EXPECT_EQ(meter.ErrorInfo, "文件未找到: IBFS32.DLL");
  EXPECT_FALSE(meter.WriteNewMeter("E", 15, "12345678", 5, 20, 0));
  EXPECT_THROW(meter.DeleteWater("12345678", "E", 15, 1), std::runtime_error);
  EXPECT_THROW(meter.WriteUserCard("12345678"), std::runtime_error);

  sim::InstallIBFS32();
  sim::Machine().libraries["IBFS32.DLL"].erase("TMTouchReset");
  EXPECT_TRUE(meter.InitControl());
  EXPECT_FALSE(meter.ReadCard());
  EXPECT_EQ(meter.ErrorInfo, "找不到 DLL 入口点 TMTouchReset");
}

}  // namespace
}  // namespace vorn::touchcard
