#include "tests/control/vendors/Vendor.h"
#include "tests/touchcard/Bench.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;
using sim::Machine;
using touchcard::OnCard;

const Vendor kVendor{{{"VendorID", "10"}, {"CardID", " 12345678 "}},
                     {{"HeadID", "280"}, {"Overdraft", "3.5"}}};

void Insert(std::string_view record) { InsertCard(touchcard::TMCardType::DS1991, record); }

void Break(const std::string& member) {
  Outside().Script("Tessmeter." + member,
                   [](const auto&) -> int { throw std::runtime_error("A failed COM call"); });
}

class Tm : public testing::Test {
 protected:
  Tm() { sim::InstallIBFS32(); }
  ~Tm() override { EXPECT_TRUE(sim::TouchReader().sessions.empty()); }
};

TEST_F(Tm, EachOperationMakesItsCalls) {
  const std::string opening = R"(WriteNewMeter("E", 15, "12345678", 10, 12, 4))";
  const std::string replacing = R"(WriteUserCard("12345678"))";
  struct Case {
    const char* operation;
    const char* count;
    const char* inserted;
    const char* amount;
    std::string calls;
    const char* on_card;
  };
  for (const Case& c : std::vector<Case>{
           {"1", "3", "0", "12.5", opening, "12345678|K10K12Q"},
           {"4", "3", "0", "12", opening, "12345678|K10K12Q"},
           {"3", "1", "1", "12", opening, "12345678|K10K12Q"},
           {"3", "2", "1", "12", replacing + " SaleWater(12)", "12345678|12HN"},
           {"3", "1", "0", "12", replacing, "12345678|E0"},
           {"2", "1", "0", "12", "SaleWater(12)", "ACCOUNT1|37N"},
           {"2", "3", "0", "-20", R"(DeleteWater("12345678", "E", 15, 20))", "ACCOUNT1|5N"}}) {
    Insert("25N");
    EXPECT_EQ(kVendor.Write({{{"iOpert", c.operation},
                              {"TradeTimes", c.count},
                              {"isInsert", c.inserted},
                              {"LastBuyQty", c.amount}}}),
              1);
    EXPECT_EQ(Calls(), "Create() InitControl() " + c.calls);
    EXPECT_TRUE(OnCard().starts_with(c.on_card)) << c.calls << ": " << OnCard();
  }
}

TEST_F(Tm, NoAmountWrapsOrIsDropped) {
  for (const auto& [meters, id] : std::vector<tuple<Meters, int>>{
           {{{{"LastBuyQty", "65516"}}}, -1000},
           {{{{"LastBuyQty", "-32768"}}}, -1000},
           {{{{"iOpert", "1"}, {"AlertLevel2", "32768"}}}, -1000},
           {{{{"iOpert", "1"}, {"Overdraft", "32768"}}}, -1000},
           {{{{"iOpert", "4"}, {"LastBuyQty", "-5"}}}, -1000},
           {{{{"iOpert", "3"}, {"isInsert", "1"}, {"LastBuyQty", "-5"}}}, -1000},
           // Cut to 1, it would open the account again.
           {{{{"iOpert", "2"}, {"TradeTimes", "65537"}}}, -1000},
           {{{{"iOpert", "3"}, {"isInsert", "257"}, {"TradeTimes", "1"}}}, -1000},
           {{{}, {}}, -1000},
           {{{{"iOpert", "5"}}}, -9999},
           {{{{"HeadID", "281"}}}, -1}}) {
    EXPECT_EQ(kVendor.Write(meters), id);
  }
  EXPECT_EQ(kVendor.With({{"CardID", "123456789"}}).Write({{{"iOpert", "3"}}}), -1000);
  EXPECT_EQ(Calls(), "");
}

TEST_F(Tm, ReadsOnceTheReaderHasSettled) {
  platform::Duration waited{};
  Outside().Script("Tessmeter.InitControl",
                   [&](const auto&) { return (Machine().elapsed = {}).count(); });
  Outside().Script("Tessmeter.ReadCard",
                   [&](const auto&) { return (waited = Machine().elapsed).count(); });
  for (const auto& [record, values] :
       Keys{{"25N", "1 25 0 |||0||0||00|纽扣卡|"},
            {"j-15TE0T120I2345G1", "0 0 -15 正常|阀开||0||0||00|纽扣卡|"}}) {
    Insert(record);
    EXPECT_EQ(Pick(kVendor.Read(), {"Runstats", "LastBuyQty", "Surplus", "MetStatus"}), values);
    EXPECT_EQ(waited, 1s);
    EXPECT_EQ(Identity(kVendor.Identify()), "10  ACCOUNT1");
    EXPECT_EQ(waited, 200ms);
  }
}

TEST_F(Tm, TheReasonOfAFailureIsShownOnlyWhenAskedFor) {
  EXPECT_EQ(tuple(IdOf(kVendor.Identify()), IdOf(kVendor.Read()), kVendor.Write()),
            tuple(-1, -1, -1));
  EXPECT_EQ(Machine().dialogs, Lines{});

  SaveSettings("XSystem.ini", "[系统参数]\ntmdebug=1\n");
  EXPECT_EQ(kVendor.Write(), -1);
  EXPECT_EQ(Machine().dialogs, Lines{"提示: 读卡失败，请重试！"});
}

TEST_F(Tm, AReplacementFailsWithEitherOfItsWrites) {
  const Meters replacing = {{{"iOpert", "3"}, {"isInsert", "1"}}};
  EXPECT_EQ(kVendor.Write(replacing), -1);
  EXPECT_FALSE(Contains(Calls(), "SaleWater"));

  Insert("25N");
  Outside().Script("Tessmeter.SaleWater", [](const auto&) {
    sim::Slot().Pull();
    return 0;
  });
  EXPECT_EQ(kVendor.Write(replacing), -1);
}

// Whether Tessmeter answers False or fails the COM call for a key that the file does not hold, the
// control answers -1, and the card keeps its record.
TEST_F(Tm, ASystemCodeThatTheFileDoesNotHoldLeavesTheCardAlone) {
  for (const Keys& meter :
       std::vector<Keys>{{{"iOpert", "2"}, {"LastBuyQty", "12"}},
                         {{"iOpert", "3"}, {"isInsert", "0"}},
                         {{"iOpert", "2"}, {"TradeTimes", "3"}, {"LastBuyQty", "-20"}}}) {
    for (const auto& [how, file] : WaysToMiss("Tessmeter", "SystemCode")) {
      SCOPED_TRACE(testing::Message() << meter.begin()->second << ' ' << how);
      SaveKeys();
      Insert("25N");
      SaveKeyFile(file);
      EXPECT_EQ(kVendor.Write({meter}), -1);
      SaveKeys();
      EXPECT_EQ(OnCard(), "ACCOUNT1|25N");
    }
  }
}

TEST_F(Tm, AFailedComCallIsNeverASuccess) {
  Insert("25N");
  Break("Properties");
  Break("SaleWater");
  EXPECT_EQ(tuple(IdOf(kVendor.Identify()), IdOf(kVendor.Read()), kVendor.Write()),
            tuple(-17, -1, -1));
  Break("Create");
  EXPECT_EQ(tuple(IdOf(kVendor.Read()), kVendor.Write()), tuple(-17, -17));
}

}  // namespace
}  // namespace vorn::test
