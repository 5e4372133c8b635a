// The three small libraries take calls from several threads one after another, each as if it were
// alone, and refuse one that comes from inside a call in progress on the same thread.
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "include/keldll.h"
#include "include/kestcard.h"
#include "include/tagrd32.h"
#include "outside/HG_RF_READER.h"
#include "platform/CodePage.h"
#include "simulator/Machine.h"
#include "simulator/SerialLine.h"
#include "simulator/cards/T5557.h"
#include "simulator/readers/RfReader.h"
#include "simulator/readers/SerialTagReader.h"
#include "tests/support/InStep.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using sim::Machine;
using sim::RfReader;

constexpr int kRounds = 100;

// Runs each thread's call alone on a fresh card and keeps its answer and what it leaves on the
// card, then runs them all at once. After every round each call must have answered as it did
// alone, and the card must be as one of them left it.
template <class Answer>
void ExpectEachAsIfAlone(const std::function<void()>& fresh_card,
                         const std::function<Answer(int)>& call,
                         const std::function<Bytes()>& card) {
  std::vector<Answer> alone_answers;
  std::vector<Bytes> alone_cards;
  for (int thread = 0; thread < kThreads; ++thread) {
    fresh_card();
    alone_answers.push_back(call(thread));
    alone_cards.push_back(card());
  }
  ASSERT_EQ(std::set<Bytes>(alone_cards.begin(), alone_cards.end()).size(), kThreads);

  fresh_card();
  std::vector<Answer> answers(kThreads);
  int wrong = 0;
  int mixed = 0;
  InStep(
      kRounds, [&](int thread, int) { answers[thread] = call(thread); },
      [&] {
        bool found = false;
        for (int thread = 0; thread < kThreads; ++thread) {
          const bool as_alone = answers[thread] == alone_answers[thread];
          wrong += as_alone ? 0 : 1;
          found = found || (as_alone && card() == alone_cards[thread]);
        }
        mixed += found ? 0 : 1;
      });
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(mixed, 0);
}

Bytes TagData() {
  sim::T5557* tag = sim::Slot().Find<sim::T5557>();
  return tag == nullptr ? Bytes() : Bytes(tag->memory.begin(), tag->memory.end());
}

// kestcard, over AT_RF_READER.

constexpr int32_t kRfPort = 1;

void InsertUserCard() {
  SaveSettings("CardKeys.ini", "[kestcard]\nWritePassword=31471593\n");
  auto& card = sim::Slot().Insert<sim::T5557>();
  card.Protect(Hex("31 47 15 93"));
  Poke(card.Data(), 0, "61 123456 0000 3412 563412 47 78563400 005040 EE 3412 81 43");
}

int32_t Sell(int thread) { return writeusercard(kRfPort, "123456", 1000 + thread, 2000 + thread); }

int32_t ReadUserCard() {
  char kind[KEST_KIND_SIZE] = "";
  char number[KEST_NUMBER_SIZE] = "";
  char bits[KEST_STATE_BITS_SIZE] = "";
  int32_t v[6] = {};
  return readcard(kRfPort, kind, number, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], bits);
}

TEST(KestcardThreads, SalesRunOneAfterAnother) {
  ExpectEachAsIfAlone<int32_t>(InsertUserCard, Sell, TagData);
}

TEST(KestcardThreads, ACallFromInsideOneInProgressIsRefusedAsAPortInUse) {
  const Deadline deadline;
  InsertUserCard();
  ASSERT_EQ(Sell(1), KEST_OK);
  const Bytes sold = TagData();
  std::vector<int32_t> nested;
  RfReader().host_message = [&] {
    RfReader().calls.clear();
    nested = {Sell(2), ReadUserCard(), writechkcard(kRfPort, 1), writesetcard(kRfPort, 1, 1),
              clrusercard(kRfPort)};
    EXPECT_TRUE(RfReader().calls.empty());
  };
  EXPECT_EQ(Sell(1), KEST_OK);
  EXPECT_EQ(nested, std::vector<int32_t>(5, KEST_READER_NOT_OPENED));
  EXPECT_EQ(TagData(), sold);
  EXPECT_FALSE(RfReader().IsOpen());
  EXPECT_EQ(ReadUserCard(), KEST_NO_METER_DATA);
}

// keldll, writing its images through HG_RF_READER.

void InsertBlankTag() {
  Machine().files["config.ini"] = "[dkq]\npara1=240\npara2=4660\ntype=1\n";
  const auto address = [](auto* function) { return reinterpret_cast<void*>(function); };
  Machine().libraries["HG_RF_READER.dll"] = {{"Open_Serial_Port", address(Hg_Open_Serial_Port)},
                                             {"SelectPort", address(Hg_SelectPort)},
                                             {"Open_Mod", address(Hg_Open_Mod)},
                                             {"Beep_Option", address(Hg_Beep_Option)},
                                             {"E5557_Write_Free", address(Hg_E5557_Write_Free)},
                                             {"Close_Mod", address(Hg_Close_Mod)},
                                             {"Close_Serial_Port", address(Hg_Close_Serial_Port)}};
  sim::Slot().Insert<sim::T5557>();
}

const std::string kLog = "c:\\jvdlllog.txt";

// A user card of its own for each thread.
std::string UserCardOf(int thread) {
  std::string parameters = "CZFX#0|COM#1|YEAR#13|MONTH#11|DAY#20|KX#4|KGNBZ#6|YHH#" +
                           std::to_string(4660 + thread) + "|GML1#" + std::to_string(100 + thread) +
                           "|GMCS1#3|";
  return keldll(parameters.data());
}

// The tag, and the log that the last call left.
Bytes TagAndLog() {
  Bytes both = TagData();
  const std::string& log = Machine().files[kLog];
  both.insert(both.end(), log.begin(), log.end());
  return both;
}

TEST(KeldllThreads, CallsRunOneAfterAnother) {
  ExpectEachAsIfAlone<std::string>(InsertBlankTag, UserCardOf, TagAndLog);
}

TEST(KeldllThreads, ACallFromInsideOneInProgressTouchesNeitherLogNorCard) {
  const Deadline deadline;
  InsertBlankTag();
  std::string nested = "(not called)";
  RfReader().host_message = [&] {
    const std::string log = Machine().files[kLog];
    std::string parameters = "CZFX#0|KX#0|COM#1|";
    nested = platform::FromGbk(keldll(parameters.data()));
    EXPECT_EQ(Machine().files[kLog], log);
  };
  const std::string answer = UserCardOf(0);
  EXPECT_EQ(nested, "无卡或读写卡错");
  const Bytes written = TagAndLog();
  InsertBlankTag();
  EXPECT_EQ(UserCardOf(0), answer);
  EXPECT_EQ(TagAndLog(), written);
}

// tagrd32, on a handle that all threads share.

class Tagrd32Threads : public testing::Test {
 protected:
  void SetUp() override {
    line.device = &device;
    sim::Slot().Insert<sim::T5557>();
    ASSERT_EQ(id_init0(0, &handle), 1);
  }

  // The tag reader, and a host that a window message calls in as the next byte arrives.
  struct Interrupted : sim::SerialDevice {
    sim::Reply Receive(uint8_t byte, int32_t baud) override {
      if (host_message) std::exchange(host_message, {})();
      return sim::TagReader().Receive(byte, baud);
    }
    void HangUp() override { sim::TagReader().HangUp(); }
    std::function<void()> host_message;
  };

  Interrupted device;
  sim::SerialLine& line = sim::SerialLines()[1];
  int32_t handle = 0;
};

TEST_F(Tagrd32Threads, CommandsOnOneHandleRunOneAfterAnother) {
  std::vector<int> wrong(kThreads);
  InStep(kRounds, [&](int thread, int round) {
    const auto block = static_cast<int16_t>(1 + thread);
    const Bytes data = {uint8_t(thread), uint8_t(round), 0x5A, 0xA5};
    Bytes read(TAG_BLOCK_SIZE);
    const bool done = swr_5557(handle, block, 0, data.data()) == TAG_OK &&
                      srd_5557(handle, block, read.data()) == TAG_OK && read == data;
    wrong[thread] += done ? 0 : 1;
  });
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
  EXPECT_EQ(ic_exit(handle), TAG_OK);
}

TEST_F(Tagrd32Threads, ACommandFromInsideOneInProgressSendsNothing) {
  const Deadline deadline;
  const Bytes data = Hex("D1 D2 D3 D4");
  std::vector<int32_t> nested;
  device.host_message = [&] {
    const size_t sent = line.sent.size();
    Bytes read(TAG_BLOCK_SIZE);
    int32_t opened = -1;
    nested = {srd_5557(handle, 1, read.data()),
              swr_5557(handle, 2, 0, data.data()),
              dv_beep(handle),
              id_init0(1, &opened),
              id_init(1),
              ic_exit(handle)};
    EXPECT_EQ(line.sent.size(), sent);
    EXPECT_EQ(opened, -1);
  };
  Bytes read(TAG_BLOCK_SIZE);
  line.sent.clear();
  EXPECT_EQ(swr_5557(handle, 1, 0, data.data()), TAG_OK);
  EXPECT_EQ(nested, (std::vector<int32_t>{TAG_WRITE_FAILED, TAG_WRITE_FAILED, TAG_WRITE_FAILED, 0,
                                          0, TAG_CLOSE_FAILED}));
  EXPECT_EQ(Dump(line.sent), "02 09 13 00 D1 D2 D3 D4 01 1F 03");
  EXPECT_EQ(srd_5557(handle, 1, read.data()), TAG_OK);
  EXPECT_EQ(read, data);
  EXPECT_EQ(ic_exit(handle), TAG_OK);
}

}  // namespace
}  // namespace vorn::test
