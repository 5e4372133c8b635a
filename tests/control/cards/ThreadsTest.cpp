// Control objects on several threads, over the real card library: each request runs whole, as if it
// were alone, and a method that a window message calls during a wait is refused.
#include <set>
#include <vector>

#include "control/Shell.h"
#include "simulator/Machine.h"
#include "simulator/Scripted.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/readers/MwicReader.h"
#include "tests/cardlib/Fixture.h"
#include "tests/control/Requests.h"
#include "tests/support/InStep.h"

namespace vorn::test {
namespace {

constexpr int kHid = 5;
constexpr int kRounds = 100;

// Every value that the card holds differs from the other threads' sales.
Keys SaleOf(int thread) {
  return {{"TotalDosage", std::to_string(150 + 10 * thread)},
          {"AlertLevel1", std::to_string(20 + thread)},
          {"AlertLevel2", std::to_string(10 + thread)},
          {"TradeTimes", std::to_string(3 + thread)}};
}

int Sell(const Keys& meter) { return IdOf(control::WriteCard(CardRequest(kJson, {}, {meter}))); }

class ControlThreads : public CardLibrary {
 protected:
  void SetUp() override {
    UseReader(kHid);
    SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=1\n");
  }

  // A card of user 12345 with nothing sold yet.
  static sim::Sle4442& OpenedCard() {
    auto& card = sim::Slot().Insert<sim::Sle4442>();
    EXPECT_EQ(Sell({{"iOpert", "1"}, {"TotalDosage", "100"}}), 1);
    return card;
  }
};

TEST_F(ControlThreads, EachSaleIsOnTheCardAsItsRequestLeftIt) {
  std::vector<Bytes> alone;
  for (int thread = 0; thread < kThreads; ++thread) {
    auto& card = OpenedCard();
    ASSERT_EQ(Sell(SaleOf(thread)), 1);
    alone.push_back(card.memory);
  }
  ASSERT_EQ(std::set<Bytes>(alone.begin(), alone.end()).size(), kThreads);

  const auto& card = OpenedCard();
  std::vector<int> ids(kThreads);
  int failed = 0;
  int mixed = 0;
  InStep(
      kRounds, [&](int thread, int) { ids[thread] = Sell(SaleOf(thread)); },
      [&] {
        failed += static_cast<int>(std::ranges::count_if(ids, [](int id) { return id != 1; }));
        bool found = false;
        for (int thread = 0; thread < kThreads; ++thread) {
          found = found || (ids[thread] == 1 && card.memory == alone[thread]);
        }
        mixed += found ? 0 : 1;
      });
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(mixed, 0);
}

TEST_F(ControlThreads, AMethodCalledFromAWindowMessageDuringAWaitDoesNothing) {
  const Deadline deadline;
  OpenedCard();
  ASSERT_EQ(Sell(SaleOf(1)), 1);
  const Bytes second = sim::Slot().Find<sim::Sle4442>()->memory;
  ASSERT_EQ(Sell(SaleOf(0)), 1);
  // A contact reader that GetMacInfo and CheckReader would find, were they let in.
  sim::MwicReader().eeprom.fill('x');
  sim::Machine().serial_port_names = {"COM1"};

  std::vector<std::string> answers;
  std::vector<int64_t> codes;
  sim::Machine().host_message = [&] {
    answers = {control::WriteCard(CardRequest(kJson, {}, {SaleOf(0)})),
               control::ReadCard(CardRequest(kXml, {}, {{}})),
               control::ReadCard_ID(R"({"VendorID": 1})"),
               control::WriteFunctionCard(R"({"VendorID": 1})"),
               control::WriteCardNewArea("103", "9"),
               control::GetMacInfo(),
               control::CheckReader()};
    TPubData pub{};
    pub.MeterType = 103;
    codes = {control::BindUser(1),
             control::GetBindUser(),
             std::get<int32_t>(control::Mag_ReadCardID()),
             control::Mag_WriteCardID("1"),
             ReadPubData(VORN_PORT_OPENED, &pub, 1),
             CloseComm()};
  };
  ASSERT_EQ(Sell(SaleOf(1)), 1);
  EXPECT_EQ(answers, (std::vector<std::string>{
                         R"({"Result" : -50,"Message" : "Write Card Error"})",
                         "<Result ID=\"-50\" Message=\"Read Card Error\"> \n\r </Result> ",
                         R"({"Result" : -50,"Message" : "Read Card Error"})",
                         R"({"Result" : -50,"Message" : "Read Card Error"})",
                         "<Result ID=\"-50\" Message=\"Read Card Error\">\n\r</Result> ",
                         "",
                         "000",
                     }));
  EXPECT_EQ(codes, std::vector<int64_t>(6, VORN_CALL_IN_PROGRESS));
  EXPECT_EQ(sim::Slot().Find<sim::Sle4442>()->memory, second);
  EXPECT_TRUE(sim::Outside().calls.empty());
}

// A host that calls the card library itself, and a control from a window message of that call: the
// control refuses every method before it reaches a reader or another maker's library, as the card
// library refuses the calls that the control makes into it.
TEST_F(ControlThreads, AMethodCalledFromAWindowMessageOfACardLibraryCallDoesNothing) {
  const Deadline deadline;
  const Bytes sold = OpenedCard().memory;
  // A contact reader that GetMacInfo, CheckReader and the SLE4442 maker would find, were they let
  // in.
  sim::MwicReader().eeprom.fill('x');
  sim::Machine().serial_port_names = {"COM1"};
  const int32_t handles = sim::MwicReader().last_handle;
  std::vector<int> ids;
  std::vector<std::string> answers;
  std::vector<int64_t> codes;
  sim::Machine().host_message = [&] {
    ids = {IdOf(control::ReadCard(CardRequest(kXml, {}))), Sell(SaleOf(0)),
           IdOf(control::WriteFunctionCard(FunctionRequest(kJson, {})))};
    for (const int vendor : {0, 1, 10, 13, 14, 15, 16, 17, 18, 20, 24, 25, 27}) {
      ids.push_back(IdOf(control::ReadCard_ID(R"({"VendorID": )" + std::to_string(vendor) + "}")));
    }
    answers = {control::WriteCardNewArea("103", "9"), control::GetMacInfo(),
               control::CheckReader()};
    codes = {control::BindUser(1), control::GetBindUser(),
             std::get<int32_t>(control::Mag_ReadCardID()), control::Mag_WriteCardID("1")};
  };
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=1\n读卡器1端口=1\n读卡器6端口=1\n");
  ASSERT_EQ(OpenComm(kPort), 0);
  TPubData pub{};
  pub.MeterType = 103;
  pub.AreaCode = 7;
  EXPECT_EQ(ReadPubData(VORN_PORT_OPENED, &pub, 1), 0);
  EXPECT_EQ(CloseComm(), 0);
  EXPECT_EQ(ids, std::vector<int>(16, VORN_CALL_IN_PROGRESS));
  EXPECT_EQ(answers,
            (std::vector<std::string>{
                "<Result ID=\"-50\" Message=\"Read Card Error\">\n\r</Result> ", "", "000"}));
  EXPECT_EQ(codes, std::vector<int64_t>(4, VORN_CALL_IN_PROGRESS));
  EXPECT_EQ(sim::Slot().Find<sim::Sle4442>()->memory, sold);
  EXPECT_TRUE(sim::Outside().calls.empty());
  EXPECT_EQ(sim::MwicReader().last_handle, handles);
}

}  // namespace
}  // namespace vorn::test
