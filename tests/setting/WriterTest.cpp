// What a setting card refuses, and how it reaches each medium.
#include <cmath>
#include <functional>

#include "tests/setting/Bench.h"

namespace vorn::test {
namespace {

using enum Medium;
using sim::Fault;
using sim::Faults;
using SettingWriter = Bench;

void IgnoreNextWrite() {
  const char* step = "memory write";
  if (sim::Slot().Find<sim::T5557>() != nullptr) step = "t5557 write";
  if (sim::Slot().Find<sim::S50>() != nullptr) step = "s50 write";
  Faults().Inject(Fault::kWriteIgnored, 0, step);
}

// The UID is read once before, for the key of sector 0.
void FailUidForScrambling() { Faults().Inject(Fault::kReplyLost, 1, "s50 uid"); }

int32_t Limits(int type, int load, int level1, int level2, int64_t meter_no = 0) {
  return Writecard_ModifyFhBj(kPort, type, 7, load, level1, level2, meter_no);
}

int32_t Data(int type, int load, int level1, int level2, int hoard = 1, int a8 = 0, int a9 = 1) {
  return Writecard_Modify_StepMeter_Data(kPort, type, 7, load, level1, level2, hoard, a8, a9);
}

int32_t Prices(int type, float first, float last) {
  return Writecard_Modify_StepMeter_Mode(kPort, type, 7, 1, 0, first, 0, 0, last, 1, 0, 0, "0101",
                                         "2025-01-01", 1);
}

int32_t Tariff(int amount1, int amount3, float price, const char* freeze, const char* start) {
  return Writecard_Modify_StepMeter_Mode(kPort, 215, 7, 1, 0, price, 0, 0, 0, amount1, 0, amount3,
                                         freeze, start, 1);
}

TEST_F(SettingWriter, AnArgumentOutOfRangeIsRefusedBeforeTheCardIsTouched) {
  Insert(kSle4442);
  for (const auto& [type, mode] :
       {std::pair{101, 2}, {102, 2}, {103, 3}, {120, -1}, {211, 3}, {122, 3}}) {
    EXPECT_EQ(Writecard_Check(kPort, type, 7, mode), -108) << type;
    EXPECT_EQ(Writecard_Check(kPort, type, 0, mode), -103) << type;
  }
  for (const auto& [type, on_off] : {std::pair{101, 2}, {102, -1}, {103, 5}, {120, 2}, {123, 2}}) {
    EXPECT_EQ(Writecard_GyBh(kPort, type, 7, on_off), -108) << type;
  }
  for (const auto& [type, times] : {std::pair{101, 50},
                                    {102, 50},
                                    {103, 0},
                                    {120, 50},
                                    {211, 50},
                                    {203, 256},
                                    {301, 256},
                                    {311, 0}}) {
    EXPECT_EQ(Writecard_Clear(kPort, type, 7, times, 1, 0), -104) << type;
  }
  for (const auto& [type, number] : {std::pair{203, 5}, {211, 5}, {301, 7}, {311, 0}}) {
    EXPECT_EQ(Writecard_SetNo(kPort, type, number), -106) << type;
  }
  for (const int type : {101, 102, 103, 120, 122, 123, 211}) {
    EXPECT_EQ(Limits(type, 0, 0, 0), -116) << type;
    EXPECT_EQ(Limits(type, 1, 65536, 0), -117) << type;
    EXPECT_EQ(Limits(type, 1, 1, 0), -118) << type;
  }
  EXPECT_EQ(Limits(214, 0, 0, 0), -116);
  EXPECT_EQ(Limits(214, 0, 1, 0), -117);
  EXPECT_EQ(Limits(203, 0, 100, 0), -117);
  EXPECT_EQ(Limits(209, 0, 9998, 9999), -118);
  EXPECT_EQ(Writecard_ModifyMaxTj(kPort, 206, 7, 0), -125);
  EXPECT_EQ(WriteCard_Func(218, 0, 1, 1), -108);
  EXPECT_EQ(WriteCard_Func(218, 6, 1, 1), -108);
  EXPECT_EQ(Writecard_ModifyDate(kPort, 999, 0, "2025-02-30 00:00:00"), -105);
  EXPECT_EQ(Writecard_ModifyDate(kPort, 203, 7, nullptr), -7);

  EXPECT_EQ(Data(300, 0, 0, 0, 0), -116);
  EXPECT_EQ(Data(300, 1, 0, 0, 0), -125);
  EXPECT_EQ(Data(300, 1, 0, 0), -116);
  EXPECT_EQ(Data(300, 1, 1, 0), -117);
  EXPECT_EQ(Data(300, 1, 1, 1, 1, -1, 0), -126);
  EXPECT_EQ(Data(300, 1, 1, 1, 1, 0, 0), -127);
  EXPECT_EQ(Tariff(0, 0, 0, "", ""), -129);
  EXPECT_EQ(Tariff(1, 4096, 0, "", ""), -129);
  EXPECT_EQ(Tariff(1, 0, 0, "", ""), -128);
  EXPECT_EQ(Tariff(1, 0, 1, "01011", ""), -130);
  EXPECT_EQ(Tariff(1, 0, 1, "-101", ""), -131);
  EXPECT_EQ(Tariff(1, 0, 1, "-101", "2025-01-01"), -7);
  ExpectNothingTouched();
}

TEST_F(SettingWriter, AValueThatDoesNotFitIsNeverCut) {
  Insert(kSle4442);
  EXPECT_EQ(Writecard_PayWater(kPort, 206, 7, 1, 1'000'000), -129);
  EXPECT_EQ(Writecard_PayWater(kPort, 203, 7, 1, -1), -129);
  EXPECT_EQ(Limits(211, 1, 100, 99), -117);
  EXPECT_EQ(Limits(211, 1, 99, 100), -118);
  EXPECT_EQ(Prices(128, 4.096F, 0), -128);
  EXPECT_EQ(Prices(129, 1, 4.0958F), -128);  // It would be rounded to 4.096.
  EXPECT_EQ(Prices(125, 40.958F, 0), -128);
  EXPECT_EQ(Prices(125, 1, -0.001F), -128);
  EXPECT_EQ(Prices(125, 1, NAN), -128);
  EXPECT_EQ(Data(130, 1, 16778, 1), -116);
  EXPECT_EQ(Data(219, 1, 16777, 16778), -117);
  EXPECT_EQ(Data(216, 25600, 1, 1), -116);
  EXPECT_EQ(Limits(132, 1, 1, 1, 100'000'000), -106);
  EXPECT_EQ(Limits(133, 1, 1, 1, -1), -106);
  EXPECT_EQ(Limits(133, 1, 65536, 1), -117);
  EXPECT_EQ(Writecard_Check(kPort, 132, 65536, 0), -103);
  EXPECT_EQ(Writecard_Check(kPort, 171, 1'000'000, 0), -103);
  EXPECT_EQ(Writecard_Clear(kPort, 170, 7, 1, 1, -1), -106);
  EXPECT_EQ(WriteCard_Func(122, 1, 7, 656), -129);
  EXPECT_EQ(WriteCard_Func(218, 2, 10000, 1), -103);
  EXPECT_EQ(WriteCard_Func(218, 2, 1, 10000), -106);
  EXPECT_EQ(Writecard_ModifyDate(kPort, 215, 7, "1999-12-31"), -105);
  EXPECT_EQ(Tariff(1, 0, 1, "0101", "2100-01-01"), -131);
  ExpectNothingTouched();
}

// This reader does not tell whether an SLE4442 took the code, and the card shows it by the first
// byte written: one that ignores that byte cannot be told from one that refused the code.
TEST_F(SettingWriter, ACardThatStillSaysClearIsNoCheckCard) {
  const struct {
    Medium medium;
    int32_t type;
    int32_t result;
  } cases[] = {{kAt24c02, 101, -22}, {kSle4442, 103, -4}, {kSle4442, 203, -4}, {kS50, 130, -22}};
  for (const auto& [medium, type, result] : cases) {
    Insert(medium);
    ASSERT_EQ(Writecard_Clear(kPort, type, 7, 1, 1, 0), 0) << type;
    IgnoreNextWrite();
    EXPECT_EQ(Writecard_Check(kPort, type, 7, 0), result) << type;
  }

  // These two differ only after the eighth byte.
  Insert(kT5557);
  ASSERT_EQ(Limits(123, 1, 1, 1), 0);
  IgnoreNextWrite();
  EXPECT_EQ(Limits(123, 1, 1, 2), -22);

  Insert(kT5557);
  ASSERT_EQ(WriteCard_Func(218, 3, 0, 0), 0);
  IgnoreNextWrite();
  EXPECT_EQ(WriteCard_Func(218, 4, 0, 0), -22);
}

TEST_F(SettingWriter, ATagGetsItsPasswordBackAfterAFailedWrite) {
  Insert(kT5557);
  ASSERT_EQ(Writecard_Check(kPort, 123, 7, 0), 0);
  IgnoreNextWrite();
  EXPECT_EQ(Writecard_Check(kPort, 123, 8, 0), -22);
  EXPECT_EQ(Writecard_Check(kPort, 123, 9, 0), 0);
}

// A blank tag whose first read makes it look written would be given its password without the
// configuration that asks for it.
TEST_F(SettingWriter, ATagIsTakenForBlankOnlyWhenTwoReadsAgree) {
  const std::function<int32_t()> cards[] = {[] { return Writecard_Check(kPort, 215, 7, 0); },
                                            [] { return WriteCard_Func(218, 3, 0, 0); }};
  for (const int reader : {3, 5, 6}) {
    for (const auto& card : cards) {
      SCOPED_TRACE(testing::Message() << "reader " << reader << ", card " << &card - cards);
      UseReader(reader);
      auto& tag = sim::Slot().Insert<sim::T5557>();
      const auto blank = tag.memory;
      GarbleNextRead(reader, cardlib::CardKind::kT5557, 0);
      EXPECT_EQ(card(), -1);
      EXPECT_EQ(Dump(tag.memory), Dump(blank));

      ASSERT_EQ(card(), 0);
      EXPECT_TRUE(tag.NeedsPassword());
    }
  }
}

TEST_F(SettingWriter, ProtectedMakersBytesMatterOnlyAmongTheFirstEight) {
  auto& card = sim::Slot().Insert<sim::Sle4442>();
  card.maker_bytes_protected = true;
  EXPECT_EQ(Writecard_Check(kPort, 203, 7, 0), 0);
  EXPECT_EQ(Writecard_Check(kPort, 102, 7, 0), -22);
}

TEST_F(SettingWriter, TheSecurityCodeFollowsTheHeaderAndReturnsAfterAFailedWrite) {
  UseReader(4);
  auto& card = sim::Slot().Insert<sim::Sle4442>();
  Faults().Inject(Fault::kWriteIgnored, 0, "swr_4442");
  EXPECT_EQ(Limits(103, 1, 2, 3), -22);
  EXPECT_EQ(Dump(card.code), "FF FF FF");
  EXPECT_EQ(card.memory[32], 0xFF);  // The second range was not begun.

  EXPECT_EQ(Limits(103, 1, 2, 3), 0);
  EXPECT_EQ(Dump(card.code), "85 A4 A6");
  EXPECT_EQ(Writecard_SetNo(kPort, 203, 1), 0);
  EXPECT_EQ(Write(Water(203)), 0);
  EXPECT_EQ(card.wrong_codes, 0);
}

TEST_F(SettingWriter, AnOperatorCardIsLeftAlone) {
  auto& card = sim::Slot().Insert<sim::Sle4442>();
  Poke(card.memory, 6, "0E 0E 30 30 37");
  EXPECT_EQ(Writecard_Check(kPort, 203, 7, 0), -95);
  Poke(card.memory, 8, "FF FF FF");
  EXPECT_EQ(Writecard_Check(kPort, 203, 7, 0), 0);
}

TEST_F(SettingWriter, ATagThatBeginsWithZerosCanBeUsedAgain) {
  const std::function<int32_t()> cards[] = {
      [] { return Limits(122, 1, 1, 1); }, [] { return Limits(127, 1, 1, 1); },
      [] { return Writecard_SetNo(kPort, 214, 1); }, [] { return WriteCard_Func(218, 3, 0, 0); }};
  for (const auto& first : cards) {
    Insert(kT5557);
    for (const auto& next : cards) {
      EXPECT_EQ(first(), 0);
      EXPECT_EQ(next(), 0);
    }
    EXPECT_EQ(first(), 0);
    EXPECT_EQ(Write(Water(214)), 0);
  }
}

TEST_F(SettingWriter, NothingIsWrittenUnscrambled) {
  Insert(kS50);
  const Bytes before = Held();
  FailUidForScrambling();
  EXPECT_EQ(Writecard_ModifyDate(kPort, 219, 7, "2025-01-01"), -1);
  FailUidForScrambling();
  EXPECT_EQ(Data(237, 1, 1, 1), -1);
  EXPECT_EQ(Held(), before);
}

TEST_F(SettingWriter, ABadKeyTouchesNothingAndSomeCardsHideTheReason) {
  Insert(kT5557);
  SaveKeys("[VornMeter]\nSettingCardSignature=12");
  EXPECT_EQ(Writecard_Check(kPort, 101, 7, 0), -7);
  EXPECT_EQ(Writecard_Check(kPort, 102, 7, 0), -31);
  EXPECT_EQ(Writecard_SetNo(kPort, 214, 1), -31);
  EXPECT_EQ(Writecard_SetNo(kPort, 215, 1), -1);
  EXPECT_EQ(Writecard_ValveTest(kPort, 214), -1);
  EXPECT_EQ(Writecard_ValveTest(kPort, 216), -1);
  ExpectNothingTouched();
}

// A tag with a password of which the library knows nothing.
TEST_F(SettingWriter, SomeTagCardsCallEveryFailureAFailedWrite) {
  sim::Slot().Insert<sim::T5557>().Protect(Hex("01020304"));
  EXPECT_EQ(Writecard_Check(kPort, 215, 7, 0), -22);
  EXPECT_EQ(Writecard_SetNo(kPort, 215, 1), -1);
  EXPECT_EQ(Writecard_ValveTest(kPort, 214), -1);
  EXPECT_EQ(Writecard_ValveTest(kPort, 217), -1);
}

TEST_F(SettingWriter, PortMinusOneWritesToMemoryAndPortZeroNowhere) {
  Insert(kSle4442);
  SaveKeys("[VornMeter]\nClearCommandSignature=0102030405060708");
  const cardlib::CardImage& memory = cardlib::MemoryImage();
  EXPECT_EQ(Writecard_Check(-1, 123, 0x12, 0), 0);
  EXPECT_EQ(Dump(memory, 0, 8), "12 00 00 05 C9 A5 00 05");
  EXPECT_EQ(Writecard_Check(-1, 203, 0x12, 0), 0);
  EXPECT_EQ(Dump(memory, 29, 3), "FA 87 FF");
  EXPECT_EQ(Writecard_Clear(-1, 301, 0, 1, 1, 0), 0);
  EXPECT_EQ(Dump(memory, 66, 8) + " " + Dump(memory, 1024, 3), "01 02 03 04 05 06 07 08 00 A5 FE");
  EXPECT_EQ(Writecard_Check(-1, 130, 0x12, 0), -1);
  EXPECT_NE(Writecard_Check(0, 203, 0x12, 0), 0);
  ExpectNothingTouched();
}

}  // namespace
}  // namespace vorn::test
