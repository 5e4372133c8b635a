// Operator cards, and the erasing of cards.
#include "simulator/Scripted.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using OperatorCards = CardLibrary;

// Operator 7 with the first seven characters of the password, under the default cipher key.
constexpr char kPassword[] = "123456789";
const std::string kEntry = "30 30 37 FA 2B 11 1F A2 61 49";

std::tuple<int32_t, int32_t, std::string> ReadOperator(int32_t kind) {
  int32_t op_no = -1;
  const char* password = "untouched";
  const int32_t result = ReadOPCard(kPort, kind, &op_no, &password);
  return {result, op_no, password};
}

TEST_F(OperatorCards, AnAt24c02BelongsToItsFirstOperator) {
  const Bytes& card = sim::Slot().Insert<sim::At24c02>().memory;
  EXPECT_EQ(ReadOperator(0), std::tuple(-94, -1, ""));
  ASSERT_EQ(WriteOPCard(kPort, 0, 7, "old"), 0);
  EXPECT_EQ(ReadOperator(0), std::tuple(0, 7, "old"));
  ASSERT_EQ(WriteOPCard(kPort, 0, 7, kPassword), 0);
  EXPECT_EQ(WriteOPCard(kPort, 0, 8, "other"), -93);
  EXPECT_EQ(Dump(card, 0, 12), kEntry + " 00 FF");
  EXPECT_EQ(ReadOperator(0), std::tuple(0, 7, "123456"));
}

TEST_F(OperatorCards, AnSle4442GetsTheMarkerAndACodeOfItsOwn) {
  const auto& card = sim::Slot().Insert<sim::Sle4442>();
  ASSERT_EQ(Write(Electric(103)), 0);
  EXPECT_EQ(ReadOperator(1), std::tuple(-94, -1, ""));
  ASSERT_EQ(WriteOPCard(kPort, 1, 7, kPassword), 0);
  EXPECT_EQ(WriteOPCard(kPort, 1, 8, "other"), -93);
  EXPECT_EQ(ClearCard(kPort, 1), -95);
  EXPECT_EQ(Dump(card.memory, 6, 13), "0E 0E " + kEntry + " CC");
  EXPECT_EQ(Dump(card.code), "2D 3B 7C");
  EXPECT_EQ(ReadOperator(1), std::tuple(0, 7, "123456"));
  EXPECT_EQ(card.wrong_codes, 0);
}

TEST_F(OperatorCards, ACardThatCannotTakeTheMarkerIsNoSuccess) {
  sim::Slot().Insert<sim::Sle4442>().maker_bytes_protected = true;
  EXPECT_EQ(WriteOPCard(kPort, 1, 7, kPassword), -22);
}

TEST_F(OperatorCards, BadArgumentsNeverReachTheReader) {
  EXPECT_EQ(WriteOPCard(kPort, 2, 0, ""), -91);
  EXPECT_EQ(WriteOPCard(kPort, 0, 1000, "a"), -91);
  EXPECT_EQ(WriteOPCard(kPort, 2, 999, ""), -92);
  EXPECT_EQ(WriteOPCard(kPort, 2, 999, "a"), -90);
  EXPECT_EQ(WriteOPCard(kPort, 0, 1, nullptr), -7);
  EXPECT_EQ(ReadOperator(2), std::tuple(-90, -1, "untouched"));
  EXPECT_EQ(ReadOPCard(kPort, 0, nullptr, nullptr), -7);
  EXPECT_EQ(ClearCard(kPort, 4), -119);
  EXPECT_TRUE(sim::Faults().steps.empty());
}

TEST_F(OperatorCards, AnErasedCardCanBeIssuedAgain) {
  Bytes& plain = sim::Slot().Insert<sim::At24c02>().memory;
  std::ranges::fill(plain, '1');
  ASSERT_EQ(ClearCard(kPort, 0), 0);
  EXPECT_EQ(std::ranges::find(plain, '1') - plain.begin(), 128);

  auto& card = sim::Slot().Insert<sim::Sle4442>();
  ASSERT_EQ(Write(Water(203)), 0);
  Poke(card.memory, 254, "00 00");
  ASSERT_EQ(ClearCard(kPort, 1), 0);
  EXPECT_TRUE(AllBytesAre(Slice(card.memory, 0, 255), 0xFF));
  EXPECT_EQ(card.memory[255], 0);
  EXPECT_EQ(Dump(card.code), "FF FF FF");
  EXPECT_EQ(Write(Electric(103)), 0);
}

TEST_F(OperatorCards, AnEraseThatDidNotHappenIsNoSuccess) {
  // The first bytes are erased already, so only the later ones can tell.
  sim::Slot().Insert<sim::At24c02>().memory[127] = 0;
  sim::Faults().Inject(sim::Fault::kWriteIgnored, 0, "swr_24c02");
  EXPECT_EQ(ClearCard(kPort, 0), -22);

  const auto& card = sim::Slot().Insert<sim::Sle4442>();
  ASSERT_EQ(Write(Water(203)), 0);
  sim::Faults().Inject(sim::Fault::kWriteIgnored, 0, "swr_4442");
  EXPECT_EQ(ClearCard(kPort, 1), -22);
  EXPECT_EQ(ClearCard(kPort, 1), 0);
  EXPECT_EQ(card.wrong_codes, 0);
}

// A blank card that was given another code than the chip maker's refuses the one that its bytes
// give. The erase would change none of them, and yet no reader may report it.
TEST_F(OperatorCards, AnEraseUnderARefusedCodeIsNoSuccessOnAnyReader) {
  for (const int reader : {0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    auto& refusing = sim::Slot().Insert<sim::Sle4442>();
    refusing.code = {0xC8, 0xFF, 0xFF};
    const Bytes factory = refusing.memory;
    for (const int tries_left : {2, 1, 0}) {
      EXPECT_EQ(ClearCard(kPort, 1), -4);
      EXPECT_EQ(refusing.tries_left, tries_left);
    }
    EXPECT_EQ(refusing.memory, factory);
    EXPECT_EQ(Dump(refusing.code), "C8 FF FF");

    auto& blank = sim::Slot().Insert<sim::Sle4442>();
    blank.tries_left = 2;
    EXPECT_EQ(ClearCard(kPort, 1), 0);
    EXPECT_TRUE(AllBytesAre(blank.memory, 0xFF));
    EXPECT_EQ(Dump(blank.code), "FF FF FF");
    EXPECT_EQ(blank.tries_left, 3);
  }
}

TEST_F(OperatorCards, HyCardsAreErasedByTheirLibrary) {
  sim::Outside().Script("HY_InterFace.HY_InitCard", 17);
  EXPECT_EQ(ClearCard(3, 250), 17);
  UseReader(3);
  EXPECT_EQ(ClearCard(5, 251), 17);
  EXPECT_EQ(sim::Outside().Shown(), (std::vector<std::string>{"HY_InterFace.HY_InitCard(3, 2)",
                                                              "HY_InterFace.HY_InitCard(5, 9)"}));
}

}  // namespace
}  // namespace vorn::test
