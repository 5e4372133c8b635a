#include <functional>

#include "tests/touchcard/Bench.h"

namespace vorn::touchcard {
namespace {

using enum TMCardType;
using Writers = EngineTest;
using Write = std::function<bool(TMCard&)>;

#define CALL(call) [](TMCard& e) { return e.call; }

// On a card of ACCOUNT1 that was just read. No record: the device cannot be that kind of card.
const struct {
  Write write;
  const char* text;
  const char* on_ds1991;
  const char* on_ds1961;
  const char* not_held = "写数据错";  // When the card does not hold the record.
} kWriters[] = {
    {CALL(写开户卡("h", "15", "12345678", "5", "20", "")), "写开户卡成功",
     "12345678|K05K20Q87654321N\x9FM\x1C", "12345678|K05K20Q87654321M\x1A"},
    {CALL(写水量卡(25, true)), "写水量卡成功", "ACCOUNT1|25LN\x15\x10\x30\x45M\x74",
     "ACCOUNT1|25LN\x15\x10\x30\x45M\x74", "写数据时出错"},
    {CALL(补办用户卡("123")), "补办用户卡", "123     |E0", "123     |E0"},
    {CALL(写验表卡()), "写验表卡成功", "Manager |YYY", "87654321|YYY"},
    {CALL(写校表卡()), "写校表卡成功", "Manager |XXX", "87654321|XXX"},
    {CALL(写稽核卡()), "写稽核卡成功", "Manager |JJJ", "Manager |JJJ"},
    {CALL(写销户卡()), "写销户卡成功", "ACCOUNT1|RRR", "ACCOUNT1|RRR"},
    {CALL(写报警水量卡(15)), "写报警水量卡成功", "ACCOUNT1|W15", "ACCOUNT1|W15"},
    {CALL(写报警水量卡(-3)), "写报警水量卡成功", "ACCOUNT1|W1", "ACCOUNT1|W1"},
    {CALL(写测试卡(3)), "写测试卡成功", "87654321|CD", "87654321|CCCD"},
    {CALL(写能量管理卡("c", 90, true)), "写能量管理卡成功", "Manager |B90B", "Manager |B90B"},
    {CALL(写能量管理卡("E", 999, false)), "写能量管理卡成功", "Manager |B999D", "Manager |B999D"},
    {CALL(写关电卡()), "写关电卡成功", "Manager |G", "Manager |G"},
    {CALL(写排障卡()), "写排障卡成功", "Manager |B10D", "Manager |BBB"},
    {CALL(写参数卡("41fe7")), "写参数卡", "00000000|PA\xFE\7", nullptr},
    {CALL(写参数稽核卡()), "写参数稽核卡", "00000000|S", "87654321|SSS"},
    {CALL(写修改密钥卡("new-key!", 7)), "写修改密钥卡成功", nullptr, "87654321|Dnew-key!007"},
};

TEST_F(Writers, PutTheirRecordsOnBothDevices) {
  for (const TMCardType device : kBothDevices) {
    for (const auto& writer : kWriters) {
      const char* record = device == DS1991 ? writer.on_ds1991 : writer.on_ds1961;
      InsertCard(device, "E0Y9T1");
      ASSERT_TRUE(engine.读卡());
      EXPECT_EQ(writer.write(engine), record != nullptr) << writer.text;
      EXPECT_EQ(engine.Informatiom(), record != nullptr ? writer.text : "该卡类型不支持该功能");
      EXPECT_EQ(OnCard(), record != nullptr ? record : "ACCOUNT1|E0Y9T1");
      if (device == DS1961) {
        EXPECT_EQ(DecipheredImage().substr(16, 8), &writer == kWriters ? "20241215" : "19990101");
      }
    }
  }
}

TEST_F(Writers, RefuseAForeignDeviceWhateverWasReadBefore) {
  for (const auto& writer : kWriters) {
    InsertCard(DS1991, "E0");
    ASSERT_TRUE(engine.读卡());
    Slot().Insert<sim::TouchMemory>(uint8_t{0x01});
    EXPECT_FALSE(writer.write(engine)) << writer.text;
    EXPECT_EQ(engine.Informatiom(), "非智能水表用卡");
  }
}

TEST_F(Writers, TellWhenTheCardKeptItsOldRecord) {
  for (const auto& writer : kWriters) {
    if (writer.on_ds1991 != nullptr) {
      InsertCard(DS1991, "E0");
      Faults().Inject(Fault::kWriteIgnored, 0, "DS1991 write subkey");
      EXPECT_EQ(writer.write(engine) ? writer.text : engine.Informatiom(), writer.not_held);
    }
    if (writer.on_ds1961 != nullptr) {
      InsertCard(DS1961, "E0");
      Slot().Find<sim::DS1961>()->secret_protected = true;
      EXPECT_EQ(writer.write(engine) ? writer.text : engine.Informatiom(), writer.not_held);
    }
  }

  InsertCard(DS1991, "E0");
  Slot().Find<sim::DS1991>()->subkeys[0].password[0] ^= 1;
  EXPECT_EQ(engine.写销户卡() ? "" : engine.Informatiom(), "写数据错");
  Faults().Inject(Fault::kCardPulled, 0, "DS1991 write subkey");
  EXPECT_EQ(engine.写销户卡() ? "" : engine.Informatiom(), "写数据时卡移开");
}

TEST_F(Writers, ReportOnlyWhatIsOnTheCardWhicheverStepFails) {
  for (const TMCardType device : kBothDevices) {
    // An account, a sale and a service card: the three ways of reading back.
    for (const auto& writer : std::span(kWriters, 3)) {
      const std::string record = device == DS1991 ? writer.on_ds1991 : writer.on_ds1961;
      const auto run = [&](Fault fault, size_t step) {
        InsertCard(device, "E0Y9T1", "E0Y9T1");
        Faults() = {};
        Faults().Inject(fault, step);
        return writer.write(engine);
      };
      ASSERT_TRUE(run(Fault::kNone, 0));
      for (size_t step = Faults().steps.size(); step-- > 0;) {
        for (const Fault fault : {Fault::kCardPulled, Fault::kWriteIgnored, Fault::kReplyCut,
                                  Fault::kReplyGarbled, Fault::kReplyLost}) {
          if (!run(fault, step)) continue;
          SCOPED_TRACE(writer.text + (" at " + Faults().steps[step]));
          Slot().PutBack();
          EXPECT_EQ(OnCard().substr(0, record.size()), record);
          if (device == DS1961) {
            EXPECT_EQ(DecipheredImage().substr(80, 8), "        ");
          }
        }
      }
    }
  }
}

// The reset that follows the identifier is the second of the write. Only an account needs the
// identifier on both devices; a DS1961 has no subkey to set, and there the write itself tells.
TEST_F(Writers, OnlyAnAccountStopsWhenADS1961MissesItsIdentifier) {
  // Rows of kWriters.
  constexpr size_t kAccount = 0, kReissue = 2, kParameters = 14, kParameterAudit = 15;
  const struct {
    size_t writer;
    TMCardType device;
    Fault fault;
    const char* text;
    const char* on_card;  // Null where the card is not to be looked at.
  } cases[] = {
      {kAccount, DS1991, Fault::kReplyLost, "初始化卡错误", nullptr},
      {kReissue, DS1991, Fault::kReplyLost, "初始化卡错误", nullptr},
      {kReissue, DS1991, Fault::kCardPulled, "初始化卡错误", nullptr},
      {kParameters, DS1991, Fault::kReplyLost, "初始化卡错误", nullptr},
      {kParameterAudit, DS1991, Fault::kReplyLost, "初始化卡错误", nullptr},
      {kAccount, DS1961, Fault::kReplyLost, "初始化卡错误", "ACCOUNT1|E0Y9T1"},
      {kAccount, DS1961, Fault::kCardPulled, "初始化卡错误", nullptr},
      {kReissue, DS1961, Fault::kReplyLost, "补办用户卡", "123     |E0"},
      {kReissue, DS1961, Fault::kCardPulled, "写数据时卡移开", "ACCOUNT1|E0Y9T1"},
      {kParameterAudit, DS1961, Fault::kReplyLost, "写参数稽核卡", "87654321|SSS"},
      {kParameterAudit, DS1961, Fault::kCardPulled, "写数据时卡移开", "ACCOUNT1|E0Y9T1"},
  };
  for (const auto& c : cases) {
    const auto& writer = kWriters[c.writer];
    SCOPED_TRACE(writer.text + std::string(c.device == DS1991 ? " on a DS1991" : " on a DS1961"));
    InsertCard(c.device, "E0Y9T1");
    Faults() = {};
    Faults().Inject(c.fault, 1, "1-Wire reset");
    const bool written = writer.write(engine);
    EXPECT_EQ(engine.Informatiom(), c.text);
    EXPECT_EQ(written, c.text == std::string_view(writer.text));
    Slot().PutBack();
    if (c.on_card != nullptr) {
      EXPECT_EQ(OnCard(), c.on_card);
    }
  }
}

TEST_F(Writers, ReadingBackAServiceCardShowsInNoProperty) {
  for (const TMCardType device : kBothDevices) {
    InsertCard(device, kSaleOf25);
    ASSERT_TRUE(engine.读卡());
    ASSERT_TRUE(engine.写稽核卡());
    EXPECT_EQ(card.水表帐号 + "|" + card.卡的类型 + "|" + card.卡内水量,
              device == DS1991 ? "Manager ||" : "|水量卡|25");
  }
}

TEST_F(Writers, RefuseBadArgumentsBeforeTheCardIsTouched) {
  const struct {
    Write write;
    std::string text;
    std::string logged = text;
  } cases[] = {
      {CALL(写开户卡("E", "15", "", "5", "", "")), "水表帐号不能为空"},
      {CALL(写开户卡("E", "15", "1234567", "5", "", "")), "水表帐号不是8位"},
      {CALL(写开户卡("C", "15", "12345678", "10", "", "")), "C型表，报警水量只能为1-9吨"},
      {CALL(写开户卡("c", "40", "12345678", "1000", "", "")),
       "Φ40、Φ50型水表表，报警水量只能为1-999吨"},
      {CALL(写开户卡("H", "15", "12345678", "100t", "", "")), "H型表，报警水量只能为1-99升"},
      {CALL(写开户卡("E", "15", "12345678", "none", "", "")), "报警水量只能为1-999吨"},
      {CALL(写能量管理卡("H", 15, true)), "允许电池报警次数不在10-90之间"},
      {CALL(写能量管理卡("E", 0, true)), "允许电池报警次数不在1-999之间"},
      {CALL(写水量卡(100000, false)), "", "预购水量数据过大,必须小于99999."},
      {CALL(写水量卡(-1, false)), "写数据错", ""},
      {CALL(写开户卡("E", "15", "12345678", "5", "-1", "")), "写数据错", ""},
      {CALL(写开户卡("E", "15", "12345678", "5", std::string(36, '1'), "")), "写数据错", ""},
      {CALL(补办用户卡("123456789")), "写数据错", ""},
      {CALL(写测试卡(-1)), "写数据错", ""},
      {CALL(写参数卡("4G")), "写数据错", ""},
      {CALL(写参数卡(std::string(95, '4'))), "写数据错", ""},
      {CALL(写修改密钥卡(std::string(45, 'k'), 1)), "写数据错", ""},
  };
  InsertCard(DS1991, "E0");
  for (const auto& c : cases) {
    auto& events = sim::Machine().events = {};
    EXPECT_FALSE(c.write(engine)) << c.text;
    EXPECT_EQ(engine.Informatiom(), c.text);
    EXPECT_EQ(events.empty() ? "Tessmeter: " : events[0], "Tessmeter: " + c.logged);
  }
  EXPECT_THROW(engine.写测试卡(191), Overflow);
  EXPECT_EQ(TouchReader().trace, "");

  // What depends on the device is refused once that is known.
  EXPECT_FALSE(engine.写开户卡("E", "15", "12345678", "5", std::string(33, '1'), ""));
  ASSERT_TRUE(engine.InitDevice("too long a code", ""));
  EXPECT_THROW(engine.写开户卡("C", "50", "12345678", "10", "", ""), InvalidArgument);
  EXPECT_EQ(OnCard(), "ACCOUNT1|E0");
}

TEST_F(Writers, AnAccountRecordLeavesOutWhatIsNotGiven) {
  InsertCard(DS1991, "");
  EXPECT_TRUE(engine.写开户卡("E", "15", "12345678", "", "20", "7"));
  EXPECT_EQ(OnCard(), "12345678|KK20Q87654321T7N\x9FM\x5B");
  TMCard::Set系统授权代码("");
  EXPECT_TRUE(engine.写开户卡("E", "15", "12345678", "", "", ""));
  EXPECT_EQ(OnCard(), "12345678|KQ00000000N\x9FM\x2C");
}

TEST_F(Writers, ASaleSuitsTheMeterThatLastWroteTheCard) {
  const struct {
    TMCardType device;
    const char* before;
    const char* head;
    bool has_version = false;
  } cases[] = {
      {DS1991, "E0", "25H"},      {DS1991, "E1", "25"},         {DS1991, "E0Y9", "B10B25"},
      {DS1991, "E5Y9", "B90B25"}, {DS1991, "E0Y-9", "25B10B"},  {DS1991, "E5Y9T1", "25B90B"},
      {DS1991, "k", "25B10B"},    {DS1991, "E5Y9", "25", true}, {DS1991, "7B10BN", "25"},
      {DS1961, "E0", "25"},       {DS1961, "E5Y9", "25"}};
  for (const auto& c : cases) {
    InsertCard(c.device, c.before);
    if (c.has_version) Slot().Find<sim::DS1991>()->scratchpad[29] = 'V';
    EXPECT_TRUE(engine.写水量卡(25, false));
    EXPECT_EQ(OnCard().substr(9, OnCard().rfind('N', 16) - 9), c.head) << c.before;
    EXPECT_EQ(card.卡内水量, "25");
  }

  EXPECT_FALSE(engine.写水量卡(30, false));
  EXPECT_EQ(sim::Machine().events.at(0), "Tessmeter: 该类型的卡不能重复售水！");
  EXPECT_EQ(OnCard(), "ACCOUNT1|25N\x15\x10\x30\x45M\x49");
}

TEST_F(Writers, BankStringsSpellTheSaleOut) {
  EXPECT_EQ(engine.生成银行数据串(25, true), "25LN15103045M74");
  EXPECT_EQ(engine.生成银行数据串(7, false), "7N15103045MB");
  EXPECT_EQ(engine.生成银行数据管理数据串(25, "h", 30, false, true), "B30D25LN15103045MD2");
  EXPECT_EQ(engine.生成银行数据管理数据串(25, "E", 5, true, false), "25B5BN15103045M26");
  EXPECT_EQ(engine.生成银行数据串(100000, false) + engine.生成银行数据串(-1, false), "");
  EXPECT_EQ(engine.生成银行数据管理数据串(25, "C", 5, true, false), "");
  EXPECT_EQ(engine.Informatiom(), "允许电池报警次数不在10-90之间");
}

}  // namespace
}  // namespace vorn::touchcard
