#include "common/KeyFile.h"
#include "tests/touchcard/Bench.h"
#include "touchcard/TM1961Members.h"

namespace vorn::touchcard {
namespace {

using enum TMCardType;
using Device = EngineTest;

// Pieces of the adapter's trace.
std::string Sends(std::string_view text) { return test::Dump(AsBytes(text)) + " "; }
std::string Reads(size_t count) { return Sends(std::string(count, '\xFF')); }
std::string ReadsRom() { return "reset 33 " + Reads(8); }

TEST_F(Device, ThePortScanKeepsOnlyTheAdaptersSession) {
  const struct {
    int port;
    std::set<int> occupied;
    const char* text;
  } cases[] = {{3, {}, "COM3"},
               {3, {}, "COM3"},
               {0, {1}, "COM0"},
               {3, {2}, "串口被其它设备占用或没有串口资源"},
               {-1, {}, "串口上没有联接读写器"}};
  for (const auto& c : cases) {
    TouchReader().port = c.port;
    TouchReader().occupied_ports = c.occupied;
    const bool opened = engine.InitDevice("", "");
    EXPECT_EQ(engine.Informatiom(), c.text);
    EXPECT_EQ(opened, c.text[0] == 'C') << c.text;
    EXPECT_EQ(TouchReader().sessions.size(), opened ? 1 : 0) << c.text;
  }
}

TEST_F(Device, EachAnswerToAResetHasItsText) {
  const struct {
    int16_t answer;
    const char *read, *write, *init;
  } cases[] = {{0, "读写器上无TM卡", "读写器上无TM卡", "读写器上没有TM卡"},
               {2, "非智能水表用卡", "非智能水表用卡", "没有成功初始化读写器"},
               {3, "读写器故障", "读写器故障", "没有成功初始化读写器"},
               {4, "没有成功初始化读写器", "没有成功初始化读写器", "没有成功初始化读写器"},
               {-1, "动态连接库文件丢失", "动态连接库丢失", "没有成功初始化读写器"}};
  InsertCard(DS1991, "25N");
  EXPECT_EQ(engine.Search(), 1);
  EXPECT_TRUE(engine.读卡());
  for (const auto& c : cases) {
    TouchReader().defect = c.answer;
    EXPECT_EQ(engine.Search(), c.answer == 0 ? 0 : 2);
    EXPECT_EQ(engine.读卡() ? "" : engine.Informatiom(), c.read);
    EXPECT_EQ(card.用户卡号 + card.水表帐号 + card.卡内水量 + card.卡的类型, "");
    EXPECT_EQ(engine.写稽核卡() ? "" : engine.Informatiom(), c.write);
    EXPECT_EQ(engine.补办用户卡("12345678") ? "" : engine.Informatiom(), c.init);
  }
}

TEST_F(Device, ReadsADS1991AndItsStamp) {
  InsertCard(DS1991, "E0Y12");
  CopyBytes(AsBytes("AMIS     S1.0     D2020-02-03V2.1     "),
            Slot().Find<sim::DS1991>()->scratchpad);
  ASSERT_TRUE(engine.读卡());
  EXPECT_EQ(TouchReader().trace, ReadsRom() + "66 10 EF " + Reads(8) + Sends(kPassword) +
                                     Reads(48) + "reset CC 69 C0 3F " + Reads(64));
  EXPECT_EQ(card.用户卡号, "C85F4E3D2C1B0A02");
  EXPECT_EQ(engine.卡型号(), DS1991);
  EXPECT_EQ(card.水表帐号, "ACCOUNT1");
  EXPECT_EQ(card.表具类型, "4");
  EXPECT_EQ(card.stamp.code + card.stamp.卡内管理系统版本号 + card.stamp.发卡日期 +
                card.stamp.表具功能版本号,
            "MIS     1.0     2020-02-032.1     ");
}

TEST_F(Device, ReadsADS1961sSecondTextFirstWhenItIsARecord) {
  for (const auto& [second_text, kind] :
       {std::pair{"E0Y12", "空卡"}, {" E0Y12", "水量卡"}, {"A", "水量卡"}, {"\xE9", "水量卡"}}) {
    InsertCard(DS1961, kSaleOf25, second_text);
    TouchReader().trace.clear();
    ASSERT_TRUE(engine.读卡());
    EXPECT_EQ(card.卡的类型, kind) << second_text;
  }
  // The device sends no check with its memory, so two reads must agree.
  EXPECT_EQ(TouchReader().trace,
            ReadsRom() + "search access F0 00 00 " + Reads(128) + "access F0 00 00 " + Reads(128));
  EXPECT_EQ(card.用户卡号, "E15F4E3D2C1B0A33");
  EXPECT_EQ(card.水表帐号, "ACCOUNT1");

  Faults().Inject(Fault::kCardPulled, 0, "1-Wire access");
  EXPECT_FALSE(engine.读卡());
}

// A write that was broken off leaves blocks of noise on a DS1961. Where they hide the check of an
// account or a sale, the record is not what a meter would take.
TEST_F(Device, ADS1961ShowsAnAccountOrASaleOnlyWithItsCheck) {
  const std::string sale(kSaleOf25);
  const struct {
    TMCardType device;
    std::string record;
    std::string second_text;
    const char* read;
  } cases[] = {
      {DS1961, sale, "", "水量卡 25"},
      {DS1961, "25LN\x15\x10\x30\x45M\x74", "", "水量卡 25"},
      {DS1961, "35N\x15\x10\x30\x45M\x49", "", "不能识别的卡 "},
      {DS1961, "25N\x15\x10\x30\x46M\x49", "", "不能识别的卡 "},
      {DS1961, sale.substr(0, 7), "", "不能识别的卡 "},
      {DS1961, "25N", "", "不能识别的卡 "},
      {DS1961, "K05K20Q87654321M\x1A", "", "开户卡 20"},
      {DS1961, "K05K20Q87654321M\x1B", "", "不能识别的卡 "},
      {DS1961, "K05K20Q8765", "", "不能识别的卡 "},
      {DS1961, "E0Y9T1", "", "空卡 "},
      {DS1961, "RRR", "", "销户卡 "},
      // A meter's answer is read first; one that does not check gives way to the record.
      {DS1961, sale, "K05K20Q87654321M\x1B", "水量卡 25"},
      {DS1961, sale, "E0Y9T1", "空卡 "},
      // Nothing on a DS1991 is broken off halfway.
      {DS1991, "25N", "", "水量卡 25"},
  };
  for (const auto& c : cases) {
    InsertCard(c.device, c.record, c.second_text);
    ASSERT_TRUE(engine.读卡());
    EXPECT_EQ(card.卡的类型 + " " + card.卡内水量, c.read) << test::Dump(AsBytes(c.record));
  }

  // A sale under another system code would be refused by our meters as well.
  TMCard::Set系统授权代码("11111111");
  InsertCard(DS1961, kSaleOf25);
  ASSERT_TRUE(engine.读卡());
  EXPECT_EQ(card.卡的类型, "不能识别的卡");

  // An account opened under a system code of another length than the installation's reads back as
  // one, though the parser gives it as the 8 characters that follow Q.
  TMCard::Set系统授权代码("1234");
  InsertCard(DS1961, "RRR");
  ASSERT_TRUE(engine.写开户卡("H", "15", "12345678", "5", "20", ""));
  ASSERT_TRUE(engine.读卡());
  EXPECT_EQ(card.卡的类型 + " " + card.卡内水量, "开户卡 20");
}

// A reply that did not arrive whole would show another account, for a writer to keep.
TEST_F(Device, AReadWhoseReplyWentAstrayFails) {
  const std::pair<const char*, int> rom{"1-Wire read ROM", 0}, memory{"DS1961 read memory", 0},
      memory_again{"DS1961 read memory", 1};
  const struct {
    TMCardType device;
    std::pair<const char*, int> step;
  } cases[] = {{DS1991, rom}, {DS1961, rom}, {DS1961, memory}, {DS1961, memory_again}};
  for (const auto& c : cases) {
    for (const Fault fault : {Fault::kReplyCut, Fault::kReplyGarbled, Fault::kReplyLost}) {
      SCOPED_TRACE(testing::Message() << c.step.first << " " << c.step.second << " " << int(fault));
      InsertCard(c.device, c.device == DS1991 ? "25N" : kSaleOf25);
      Faults().Inject(fault, c.step.second, c.step.first);
      EXPECT_FALSE(engine.读卡());
      EXPECT_EQ(engine.Informatiom(), "读写器上无TM卡");
      EXPECT_EQ(card.用户卡号 + card.水表帐号 + card.卡的类型 + card.卡内水量, "");
      // The cancel card keeps the account that the card holds.
      ASSERT_TRUE(engine.写销户卡());
      EXPECT_EQ(OnCard(), "ACCOUNT1|RRR");
    }
  }
}

TEST_F(Device, OpensAnAccountOnAFactoryDS1991) {
  const auto& device = Slot().Insert<sim::DS1991>();
  ASSERT_TRUE(engine.写开户卡("H", "15", "12345678", "5", "20", ""));
  const std::string read = ReadsRom() + "66 10 EF " + Reads(8) + Sends(kPassword) + Reads(48) +
                           "reset CC 69 C0 3F " + Reads(64);
  EXPECT_EQ(TouchReader().trace,
            ReadsRom() + "5A 00 FF " + Reads(8) + Sends(std::string(8, '\0')) + Sends("12345678") +
                Sends(kPassword) + "reset " + ReadsRom() + "99 10 EF " + Reads(8) +
                Sends(kPassword) + Sends(PadTo(48, "K05K20Q87654321N\x9FM\x1C")) +
                "reset CC 96 C0 3F " + Sends(PadTo(64, "AMIS     S1.0     D2024-12-15")) +
                "reset " + read + "reset CC 96 C0 3F " + Sends(PadTo(64, "")) + "reset ");
  EXPECT_TRUE(AllBytesAre(device.scratchpad, ' '));
  EXPECT_EQ(engine.Informatiom(), "写开户卡成功");
  EXPECT_EQ(card.卡内水量 + "|" + card.MyAuthCode + "|" + card.stamp.发卡日期, "20|87654321|");
}

TEST_F(Device, InitCardSetsAnySubKey) {
  const auto& subkeys = Slot().Insert<sim::DS1991>().subkeys;
  EXPECT_FALSE(engine.InitCard(0, "id", ""));
  EXPECT_FALSE(engine.InitCard(4, "id", ""));
  EXPECT_EQ(engine.Informatiom(), "子区参数错");
  EXPECT_THROW(engine.InitCard(1, "id", "short"), InvalidArgument);
  EXPECT_EQ(TouchReader().trace, "");

  EXPECT_TRUE(engine.InitCard(2, "id", ""));
  EXPECT_TRUE(engine.InitCard(3, "identifier", "password!"));
  EXPECT_EQ(AsText(subkeys[1].identifier), "id      ");
  EXPECT_EQ(AsText(subkeys[1].password), kPassword);
  EXPECT_EQ(AsText(subkeys[2].identifier), "identifi");
  EXPECT_EQ(AsText(subkeys[2].password), "password");

  Faults().Inject(Fault::kCardPulled, 0, "DS1991 write password");
  EXPECT_FALSE(engine.InitCard(1, "id", ""));
  EXPECT_EQ(engine.Informatiom(), "初始化卡错误");
}

TEST_F(Device, TheCardPasswordComesFromTheKeyFile) {
  const auto& device = Slot().Insert<sim::DS1991>();
  test::SaveKeys("[Tessmeter]\nCardPassword=our-pass");
  EXPECT_TRUE(engine.写关电卡());
  EXPECT_EQ(AsText(device.subkeys[0].password), "our-pass");

  test::SaveKeys("[Tessmeter]\nCardPassword=short");
  EXPECT_THROW(engine.写稽核卡(), MalformedKey);
  EXPECT_EQ(OnCard(), "Manager |G");
}

// The driver by itself, in the engine's session.
class Driver : public EngineTest {
 protected:
  void Write(std::string code, std::string record, std::string date = "") {
    std::string password(kPassword);
    driver.FindFirstFamily(session, 0x33);
    EXPECT_FALSE(driver.WriteTMData(session, code, record, com_info, password, date));
  }

  TM1961Members driver;
  int32_t session = TouchReader().last_session;
  std::string com_info;
};

TEST_F(Driver, LoadsTheSecretAndProvesEachBlock) {
  const auto& device = Slot().Insert<sim::DS1961>();
  Write("12345678", "25N");
  const std::string stamp = "01 02 03 04 05 06 07 08 ";
  const std::string start =
      "search access F0 00 00 " + Reads(128) + "access F0 00 00 " + Reads(128) +
      "access 0F 80 00 " + Sends(kPassword) +
      "access 5A 80 00 level(1,2) 5F level(0,0) FF access 0F 00 00 " + stamp + "access AA " +
      Reads(13) +
      "access 55 00 00 5F 7D 6C C3 44 4C 9E 51 65 CD F8 98 5D 54 D8 F5 93 C7 0A FB 45 " +
      "level(1,2) level(0,0) FF access 0F 08 00 ";
  EXPECT_EQ(TouchReader().trace.substr(0, start.size()), start);
  EXPECT_EQ(AsText(device.secret), kPassword);
  EXPECT_EQ(com_info, "        ");

  // The two blocks of the date are as they were, and so are not written.
  EXPECT_EQ(TouchReader().trace.find("access 0F 10"), std::string::npos);
  EXPECT_EQ(sim::Machine().elapsed, std::chrono::milliseconds(60 + 14 * 50));
}

TEST_F(Driver, ARegionLeftBlankKeepsItsContentUnderTheNewStamp) {
  InsertCard(DS1961, "the record", "12345678the rest");
  Write("   ", "");
  EXPECT_EQ(DecipheredImage(), "\1\2\3\4\5\6\7\10ACCOUNT119990101        " +
                                   PadTo(48, "the record") + PadTo(48, "        the rest"));

  com_info = std::string(49, 'x');
  EXPECT_THROW(Write("", ""), OutOfBounds);
}

TEST_F(Driver, ReadsUpToTheUpperBoundOfItsBuffer) {
  test::Poke(Slot().Insert<sim::DS1961>().memory, 0x20, "01 02 03");
  Bytes buffer(3, 0xEE);
  driver.FindFirstFamily(session, 0x33);
  EXPECT_FALSE(driver.ReadMemory(session, buffer, 0x20));
  EXPECT_EQ(test::Dump(buffer), "01 02 EE");

  TouchReader().trace.clear();
  Slot().Pull();
  EXPECT_EQ(driver.ReadData(session), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(TouchReader().trace,
            ReadsRom() + "F0 00 00 " + Reads(8) + "AA 00 00 " + Reads(8) + "F0 00 00 " + Reads(8));
}

}  // namespace
}  // namespace vorn::touchcard
