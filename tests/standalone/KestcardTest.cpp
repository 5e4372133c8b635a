#include <functional>
#include <sstream>

#include "include/kestcard.h"
#include "simulator/cards/T5557.h"
#include "simulator/readers/RfReader.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using sim::Fault;
using sim::RfReader;
using Calls = std::vector<std::string>;

constexpr int32_t kPort = 1;
constexpr const char* kNoText = nullptr;

// User 123456 bought 123456 in sale 1234, and the meter has taken it.
const std::string kSale = "61 123456 0000 3412 563412 47";
const std::string kUserCard = kSale + "78563400 005040 EE 3412 81 43";
const std::string kCheckCard1 = "62 000789 0000 5001 002003 00 00020000 500100 00 0700 0F C5";
const std::string kCheckCard2 = "63 00078A 0000 5001 002003 00 0F020000 500100 00 0700 0F C8";
const std::string kSetCard = "6B 0000000000 3412 214365 000000000000000000000000 4A";
const std::string kNoMeterPart(24, '0');

std::string EmptyCard(const std::string& letter) { return letter + std::string(44, '0') + letter; }

std::string WithByte(const std::string& image, size_t at, std::string_view byte) {
  Bytes bytes = Hex(image);
  Poke(bytes, at, byte);
  return Dump(bytes);
}

sim::T5557& InsertCard(const std::string& image) {
  auto& card = sim::Slot().Insert<sim::T5557>();
  card.Protect(Hex("31 47 15 93"));
  Poke(card.Data(), 0, image);
  return card;
}

// The result, then every output in the order of the arguments. ? and -1 are untouched.
std::string Read() {
  char kind[KEST_KIND_SIZE] = "?";
  char number[KEST_NUMBER_SIZE] = "?";
  char bits[KEST_STATE_BITS_SIZE] = "?";
  int32_t v[6] = {-1, -1, -1, -1, -1, -1};
  std::ostringstream out;
  out << readcard(kPort, kind, number, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], bits);
  out << ": " << kind << " '" << number << "'";
  for (const int32_t value : v) out << ' ' << value;
  out << " '" << bits << "'";
  return out.str();
}

int32_t Sell() { return writeusercard(kPort, "123456", 1234, 123456); }

TEST(Kestcard, ReadsEachKindAsFarAsItIsSound) {
  const std::pair<std::string, const char*> cases[] = {
      {kUserCard, "1: 1 '123456' 1234 123456 0 0 59322 345678 '01111110'"},
      {WithByte(kUserCard, 11, "46"), "5: 1 '?' -1 -1 -1 -1 -1 -1 '?'"},
      {WithByte(kUserCard, 23, "42"), "2: 1 '123456' 1234 123456 0 0 -1 -1 '?'"},
      {kSale + "78563400 005040 EE 3312 81 44", "2: 1 '123456' 1234 123456 0 0 0 0 '?'"},
      {kSale + kNoMeterPart, "2: 1 '123456' 1234 123456 0 0 0 0 '?'"},
      {EmptyCard("61"), "5: 1 '?' -1 -1 -1 -1 -1 -1 '?'"},
      {kCheckCard1, "1: 2 '000789' 7 0 32000 150 -50 200 '11110000'"},
      {kCheckCard2, "1: 3 '00078:' 7 0 32000 150 -65 215 '11110000'"},
      {WithByte(kCheckCard1, 4, "01"), "5: 2 '?' -1 -1 -1 -1 -1 -1 '?'"},
      {kSetCard, "1: 4 '' 0 0 654321 1234 0 0 ''"},
      {WithByte(kSetCard, 22, "01"), "5: 4 '?' -1 -1 -1 -1 -1 -1 '?'"},
      {EmptyCard("41"), "4: ? '?' -1 -1 -1 -1 -1 -1 '?'"},
  };
  for (const auto& [image, expected] : cases) {
    InsertCard(image);
    EXPECT_EQ(Read(), expected) << image;
  }
}

TEST(Kestcard, TakesOnlyATagThatHidesItsSeventhBlock) {
  InsertCard(kUserCard);
  Read();
  EXPECT_EQ(RfReader().calls,
            (Calls{"OpenPort(1, 19200)", "Begin()", "Select(0)", "PrepareRead()", "ReadBlocks(7)",
                   "PrepareRead()", "ReadBlocks(6)", "End()", "ClosePort(1)"}));

  Poke(sim::Slot().Insert<sim::T5557>().Data(), 0, kUserCard);
  EXPECT_EQ(Read(), "4: ? '?' -1 -1 -1 -1 -1 -1 '?'");

  InsertCard(kUserCard);
  for (const std::deque<int32_t>& answers : {std::deque{-1}, std::deque{-144, -144}}) {
    RfReader().forced_answers["ReadBlocks"] = answers;
    EXPECT_EQ(Read(), "5: ? '?' -1 -1 -1 -1 -1 -1 '?'");
    EXPECT_FALSE(RfReader().IsOpen());
  }
}

TEST(Kestcard, WritesOnlyOverACardOfTheRightKindAndUser) {
  const struct {
    std::string before;
    std::function<int32_t()> write;
    int32_t result;
    std::string after = before;
  } cases[] = {
      {kUserCard, Sell, 1, kSale + kNoMeterPart},
      {EmptyCard("61"), [] { return writeusercard(kPort, "42", 9999, 999999); }, 1,
       "61 000042 0000 9999 999999 BA" + kNoMeterPart},
      {kUserCard, [] { return writeusercard(kPort, "654321", 1, 1); }, 6},
      {kUserCard, [] { return writeusercard(kPort, "0", 1, 1); }, 6},
      {kCheckCard1, Sell, 4},
      {kCheckCard1, [] { return writechkcard(kPort, 1); }, 1, EmptyCard("62")},
      {kCheckCard2, [] { return writechkcard(kPort, 2); }, 1, EmptyCard("63")},
      {kCheckCard1, [] { return writechkcard(kPort, 2); }, 4},
      {kCheckCard2, [] { return writechkcard(kPort, 3); }, 4},
      {EmptyCard("6B"), [] { return writesetcard(kPort, 654321, 1234); }, 1, kSetCard},
      {kUserCard, [] { return writesetcard(kPort, 1, 1); }, 4},
      {kUserCard, [] { return clrusercard(kPort); }, 1, EmptyCard("61")},
      {kSetCard, [] { return clrusercard(kPort); }, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    auto& card = InsertCard(c.before);
    EXPECT_EQ(c.write(), c.result);
    EXPECT_EQ(Dump(card.Data()), Dump(Hex(c.after)));
    EXPECT_FALSE(RfReader().IsOpen());
  }
}

TEST(Kestcard, WritesTheBlocksInOrderAndRepeatsOneOnRequest) {
  InsertCard(kUserCard);
  RfReader().forced_answers["WriteBlock"] = {0, -168};
  EXPECT_EQ(Sell(), 1);
  EXPECT_EQ(RfReader().calls,
            (Calls{"OpenPort(1, 19200)", "Begin()", "Select(0)", "PrepareRead()", "ReadBlocks(6)",
                   "WriteBlock(0, 1, 0)", "WriteBlock(0, 2, 0)", "WriteBlock(0, 2, 0)",
                   "WriteBlock(0, 3, 0)", "WriteBlock(0, 4, 0)", "WriteBlock(0, 5, 0)",
                   "WriteBlock(0, 6, 0)", "End()", "ClosePort(1)"}));
}

TEST(Kestcard, GivesEachBlockTenAttempts) {
  auto& answers = RfReader().forced_answers["WriteBlock"];
  auto& card = InsertCard(EmptyCard("61"));
  answers.assign(20, -168);
  answers[9] = 0;
  EXPECT_EQ(Sell(), 5);
  EXPECT_EQ(Dump(card.Data()), WithByte(EmptyCard("61"), 1, "12 34 56"));
  EXPECT_TRUE(answers.empty());

  answers = {-167};
  EXPECT_EQ(Sell(), 5);
}

TEST(Kestcard, ClosesOnlyAReaderThatOpened) {
  InsertCard(kUserCard);
  EXPECT_EQ(clrusercard(7), 3);
  RfReader().forced_answers["Select"] = {1};
  EXPECT_EQ(clrusercard(kPort), 5);
  EXPECT_EQ(RfReader().calls, (Calls{"OpenPort(7, 19200)", "OpenPort(1, 19200)", "Begin()",
                                     "Select(0)", "End()", "ClosePort(1)"}));
}

TEST(Kestcard, RefusesWhatDoesNotFitBeforeOpeningTheReader) {
  InsertCard(EmptyCard("61"));
  for (const char* number : {"1234567", "0123456", "12a4", "-1", " 1", "", kNoText}) {
    EXPECT_EQ(writeusercard(kPort, number, 1, 1), 5);
  }
  for (const auto& [narrow, wide] : {std::pair{10000, 1}, {-1, 1}, {1, 1000000}, {1, -1}}) {
    EXPECT_EQ(writeusercard(kPort, "1", narrow, wide), 5);
    EXPECT_EQ(writesetcard(kPort, wide, narrow), 5);
  }
  char text[KEST_STATE_BITS_SIZE];
  int32_t v = 0;
  EXPECT_EQ(readcard(kPort, text, text, &v, &v, &v, &v, nullptr, &v, text), 5);
  SaveKeys("[kestcard]\nWritePassword=314715");
  EXPECT_EQ(Sell(), 5);
  for (const auto& [how, file] : WaysToRefuse("kestcard", "WritePassword", "0A0B0C0D")) {
    SaveKeyFile(file);
    EXPECT_EQ(Sell(), 5) << how;
  }
  EXPECT_EQ(RfReader().calls, Calls{});
}

TEST(Kestcard, TakesThePasswordFromTheKeyFile) {
  InsertCard(kUserCard).Protect(Hex("0A 0B 0C 0D"));
  EXPECT_EQ(Sell(), 5);
  SaveKeys("[kestcard]\nWritePassword=0A0B0C0D");
  EXPECT_EQ(Sell(), 1);
}

TEST(Kestcard, APulledCardOrLostReplyNeverPassesForASale) {
  for (const Fault fault : {Fault::kCardPulled, Fault::kReplyLost}) {
    for (size_t step = 0; step < 11; ++step) {
      auto& card = InsertCard(EmptyCard("61"));
      sim::Faults().Inject(fault, step);
      const int32_t result = Sell();
      const bool sold = SameBytes(card.Data(), Hex(kSale + kNoMeterPart));
      EXPECT_TRUE(result == 5 || (result == 1 && sold)) << step;
      EXPECT_FALSE(RfReader().IsOpen());
    }
  }
}

// An erased card reads as damaged whatever it holds, so the erase itself has to see a lost block.
TEST(Kestcard, AnEraseSucceedsOnlyOnceTheTagHoldsIt) {
  const std::string erased = Dump(Hex(EmptyCard("61")));
  for (const Fault fault : {Fault::kWriteIgnored, Fault::kCardPulled, Fault::kReplyLost}) {
    for (size_t step = 0; step < 13; ++step) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", fault " << static_cast<int>(fault));
      auto& card = InsertCard(kUserCard);
      sim::Faults() = {};
      sim::Faults().Inject(fault, step);
      const int32_t result = clrusercard(kPort);
      EXPECT_TRUE(result == 5 || (result == 1 && Dump(card.Data()) == erased)) << result;
      EXPECT_FALSE(RfReader().IsOpen());
      const auto& steps = sim::Faults().steps;
      if (fault == Fault::kWriteIgnored && step < steps.size() && steps[step] == "WriteBlock") {
        EXPECT_EQ(clrusercard(kPort), 1);
        EXPECT_EQ(Dump(card.Data()), erased);
      }
    }
  }
}

// The reader acknowledges the block, and nothing is read back.
TEST(Kestcard, ALostWriteShowsOnlyAtTheNextRead) {
  InsertCard(kUserCard);
  sim::Faults().Inject(Fault::kWriteIgnored, 2, "WriteBlock");
  EXPECT_EQ(writeusercard(kPort, "123456", 1235, 50), 1);
  EXPECT_EQ(Read(), "5: 1 '?' -1 -1 -1 -1 -1 -1 '?'");
}

}  // namespace
}  // namespace vorn::test
