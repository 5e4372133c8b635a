// The formats of the 24-byte T5557 cards, on the card in memory, and what a tag read brings them.
#include <cmath>
#include <set>

#include "common/Date.h"
#include "simulator/Scripted.h"
#include "simulator/cards/T5557.h"
#include "tests/cardlib/Fixture.h"
#include "tests/cardlib/FormatCases.h"

namespace vorn::test {
namespace {

using E = TEData;
using W = TWData;

// EE stands for whatever the card held before.
class RfFormats : public CardInMemory {
 protected:
  // Replaces as many bytes as the string holds, from byte 0 on; whatever follows keeps its earlier
  // content.
  void Hold(std::string_view bytes) { Poke(card, 0, bytes); }
  // Bytes that a writer leaves alone still read EE afterwards, which makes them visible in the
  // expected dumps.
  void HoldAnything() { std::ranges::fill(card, 0xEE); }
  std::string Held() { return Dump(card, 0, 24); }

  template <class Record>
  void ExpectCodes(const Record& rec, CodesByAddress cases) {
    // Each pair names a byte and the answer expected once it is spoilt. An expected 0 means that
    // the reader does not mind a change there.
    ExpectCodesWhenSpoilt(card, rec, cases, kMemory);
  }
};

// The formats of these tags, by their lowest types. The writers' test below tries each type of
// each.
const std::set<int32_t> kFormats = {122, 123, 128, 213, 214, 215, 216, 218};

TEST_F(RfFormats, EachFormatOnATagHasItsTest) {
  ExpectATestForEachFormatOn({cardlib::CardKind::kT5557}, kFormats);
}

TEST_F(RfFormats, WritersChangeOnlyTheirOwnBytes) {
  // Multiply divides what goes on the card. The used 80 is written as 80 / 8 = 0A at byte 15, but
  // only by the case with OperMode 2; the case before it leaves a zero there.
  const E e122 = With(With(Electric(122), &E::Multiply, 8), &E::UsedQty, 80);
  const E e129 = With(Electric(129), &E::Price0, 1.5);
  // The two types scale a price differently. For 129, 1.5 is kept in thousandths, 1500 or 5DC, at
  // the start of bytes 5 and 6; for 217 it is kept in hundredths, 150 or 096, in bytes 8 and 9.
  const W w217 = With(Water(217), &W::Price0, 1.5);
  const std::pair<AnyRecord, std::string> cases[] = {
      // 500 / 8 is rounded up to 63.
      {e122, "12 00 34 12 46 CC CC 00 3F 00 00 2B 3F 00 00 00 00 00 00 00 00 00 95 EE"},
      {With(e122, &E::OperMode, 2),
       "12 00 34 12 46 CC CC 00 3F 00 00 2B 3F 00 00 0A 00 00 00 00 00 00 90 EE"},
      {With(With(Electric(127), &E::OperMode, 0), &E::Multiply, 0),
       "12 00 34 12 41 CC EE EE F4 01 00 71 EE EE EE EE EE EE EE EE EE EE EE EE"},
      {With(Electric(123), &E::AlertLevel2, 159),
       "12 01 23 41 85 00 EE F7 EE EE EE EE EE EE EE EE EE EE EE EE 00 1F 45 8E"},
      {With(With(Electric(124), &E::OperMode, 0), &E::Multiply, 10),
       "12 01 23 41 85 CC EE 1F EE EE EE EE EE EE EE EE EE EE EE EE 00 03 25 83"},
      // The load limit's bounds, in hundreds.
      {With(Electric(123), &E::CurrentLoad, 25599),
       "12 01 23 41 85 00 EE 1A EE EE EE EE EE EE EE EE EE EE EE EE 00 1F 4F FA"},
      {With(Electric(124), &E::CurrentLoad, 100),
       "12 01 23 41 85 00 EE 1A EE EE EE EE EE EE EE EE EE EE EE EE 00 1F 40 18"},
      {Stepped(Electric(128)),
       "12 01 23 41 A0 1F 42 EE 4E 2F A0 0A 12 CF FF 24 12 14 09 00 0C 35 0A 60"},
      {With(e129, &E::OperMode, 0),
       "12 01 23 41 9C 5D C0 00 00 00 00 EE EE EE EE EE EE EE EE 00 0C 35 05 7C"},
      {With(With(e129, &E::OperMode, 2), &E::Multiply, 2),
       "12 01 23 41 BE 5D C0 00 00 00 00 EE EE EE EE EE EE EE EE 00 0C 35 05 6D"},
      {With(e129, &E::OperMode, 3),
       "12 01 23 41 EE 5D C0 00 00 00 00 EE EE EE EE EE EE EE EE 00 0C 35 05 EF"},
      // Both slots keep the tenths of 123.4, and their checks hold although a status was there.
      {Water(213), "12 04 66 0B 85 EE 0A EE 00 4D 2C 02 EE EE EE EE EE EE EE EE EE EE EE EE"},
      {With(Water(213, 2), &W::WriteHeader, 0),
       "12 04 66 0B 85 EE 0A EE EE EE EE EE EE EE EE EE 00 4D 25 04 EE EE EE EE"},
      {Water(214, 3), "12 01 23 41 85 EE 0A E0 EE EE EE EE EE EE EE EE 00 4D 2C 02 EE EE EE EE"},
      {Stepped(Water(215)),
       "12 01 23 41 EE EE EE EE EE EE EE C3 00 30 34 A0 96 C2 EE EE EE EE EE E4"},
      {With(Water(215, 2), &W::WriteHeader, 0),
       "12 01 23 41 EE EE EE EE EE EE EE C3 EE EE EE EE EE E4 00 30 34 50 00 5B"},
      {Stepped(Water(216)),
       "12 01 23 41 3C 00 30 34 A0 03 20 4B 07 D1 90 0A 12 CF FF 24 12 14 09 4A"},
      // A date that was never set is 30 December 1899.
      {With(w217, &W::WriteHeader, 0),
       "12 01 23 41 65 00 30 34 50 09 60 00 00 00 00 EE EE EE EE 18 12 30 00 29"},
      {With(w217, &W::WriteHeader, 2),
       "12 01 23 41 62 00 30 34 50 09 60 00 00 00 00 EE EE EE EE 18 12 30 00 11"},
      {With(Water(218), &W::TotalDosage, 4321.25),
       "00 18 00 18 00 12 34 0D 85 CC EE EE 00 07 BC 7B 00 43 21 25 EE EE EE EE"},
  };
  std::set<int32_t> tried;
  for (const auto& [rec, bytes] : cases) {
    // The types are collected from the table itself, so the check after the loop fails when a type
    // of a listed format has no case here.
    tried.insert(std::visit([](const auto& any) { return any.MeterType; }, rec));
    // Filled again for each case, or a byte written by the case before could pass for one written
    // by this one.
    HoldAnything();
    EXPECT_EQ(Write(rec, kMemory), 0) << bytes;
    EXPECT_EQ(Held(), bytes);
  }
  for (const int32_t lowest : kFormats) ExpectACaseForEachTypeOfTheFormatOf(lowest, tried);
}

TEST_F(RfFormats, AGarbledReadIsNotWrittenBack) {
  // Each writer with a byte that it keeps as the tag held it (see the table above).
  const std::pair<AnyRecord, size_t> cases[] = {
      {With(Electric(127), &E::OperMode, 0), 12},
      {Electric(122), 23},
      {Electric(123), 8},
      {With(Electric(129), &E::OperMode, 0), 13},
      {Water(213), 5},
      {Water(214, 3), 9},
      {Water(215), 8},
      {With(Water(217), &W::WriteHeader, 0), 16},
      {Water(218), 10},
  };
  for (const int reader : {3, 5, 6}) {
    for (const auto& [rec, kept] : cases) {
      const int32_t type = std::visit([](const auto& any) { return any.MeterType; }, rec);
      SCOPED_TRACE(testing::Message() << "reader " << reader << ", type " << type);
      UseReader(reader);
      auto& tag = sim::Slot().Insert<sim::T5557>();
      std::ranges::fill(tag.Data(), 0xEE);
      const auto held = tag.memory;

      // The writer takes the bytes it keeps from a read of the tag. If it trusted a garbled read,
      // it would store the wrong value over a byte that is not its own, so it has to answer -1 and
      // write nothing.
      GarbleNextRead(reader, cardlib::CardKind::kT5557, kept);
      EXPECT_EQ(Write(rec), -1);
      EXPECT_EQ(Dump(tag.memory), Dump(held));

      // The fault hit one read only. The same sale now succeeds, and the kept byte still has the
      // value from before both calls.
      ASSERT_EQ(Write(rec), 0);
      EXPECT_EQ(tag.Data()[kept], 0xEE);
    }
  }
}

TEST_F(RfFormats, ValuesThatDoNotFitLeaveTheCardAlone) {
  const E sale = With(Electric(122), &E::OperMode, 0);
  // Most limits come from the width of a field: 65536 is one past two bytes, 0x1p24 one past
  // three, and a price of 4.096 gives 4096 thousandths, one past twelve bits. For type 123 the
  // alert level has to lie from 10 to 159 and the load from 100 to 25599. NAN needs its own cases,
  // because every ordered comparison with it is false.
  const std::pair<AnyRecord, int32_t> cases[] = {
      {With(sale, &E::BuyQty, 65536), -33},
      {With(sale, &E::AreaCode, 65536), -25},
      {With(Electric(122), &E::UserNo, 65536), -34},
      {With(With(sale, &E::OperMode, 2), &E::UsedQty, 0x1p24), -33},
      {With(Electric(123), &E::BuyQty, NAN), -33},
      {With(Electric(123), &E::AreaCode, 256), -25},
      {With(Electric(123), &E::AlertLevel2, 9), -38},
      {With(Electric(123), &E::AlertLevel2, 160), -38},
      {With(Electric(123), &E::CurrentLoad, 99), -45},
      {With(Electric(123), &E::CurrentLoad, 25600), -45},
      {With(Electric(128), &E::Price0, 4.096), -128},
      {WithStep(Stepped(Electric(128)), 0, 256), -129},
      {With(Stepped(Electric(128)), &E::StepDateTime, NAN), -41},
      {Water(213, 3), -63},
      {With(Water(213), &W::Amount, -1), -33},
      {With(Water(213), &W::AlertLevel2, 256), -70},
      {Water(214, 4), -63},
      {With(Water(214), &W::AlertLevel2, 0), -70},
      {Water(215, 3), -63},
      {With(Water(215), &W::Price0, 40.96), -128},
      {With(Water(216), &W::UserNo, 65536), -34},
      {With(Water(216), &W::Price0, -1), -128},
      {WithStep(Stepped(Water(216)), 2, 4096), -129},
      {With(Water(218), &W::AreaCode, 10000), -25},
      {With(Water(218), &W::UserNo, 9'999'999), -34},
      {With(Water(218), &W::Amount, 0x1p20), -68},
      {With(Water(218), &W::TotalDosage, 1e6), -68},
  };
  // Filling once is enough, since each case must leave all the bytes as they were.
  HoldAnything();
  for (const auto& test : cases) {
    EXPECT_EQ(Write(test.first, kMemory), test.second) << "case " << &test - cases;
    EXPECT_TRUE(AllBytesAre(card, 0xEE));
  }
}

TEST_F(RfFormats, OneSaleNeverOverwritesAnother) {
  for (const int32_t type : {213, 214, 215, 216, 218}) {
    const W first = Water(type, 1);
    const W second = Water(type, 2);
    EXPECT_EQ(Write({.water = {&first, &first}}, kMemory), -63) << type;
    // Types 213, 214 and 215 have room for a second meter beside the first. Types 216 and 218 hold
    // a single meter, so slot 2 is refused there like a slot given twice.
    EXPECT_EQ(Write({.water = {&first, &second}}, kMemory), type < 216 ? 0 : -63) << type;
  }
}

TEST_F(RfFormats, AUsersOwnBytesAreNotTakenForTheOperatorMarker) {
  // Both records put 0E 0E into bytes 6 and 7, where an operator card has its marker. For type 216
  // it is the amount: 35.98 is 3598 hundredths, or 0x0E0E. The second write meets these bytes on
  // the card and must still go through.
  for (const W& rec : {With(Water(216), &W::Amount, 35.98), With(Water(218), &W::UserNo, 0xE)}) {
    ASSERT_EQ(Write(rec, kMemory), 0);
    ASSERT_EQ(Dump(card, 6, 2), "0E 0E");
    EXPECT_EQ(Write(rec, kMemory), 0);
  }
  // Here the same two bytes stand among zeros, without a user's header around them, and the card
  // is refused as an operator card.
  Hold("00 00 00 00 00 00 0E 0E 00");
  EXPECT_EQ(Write(Water(216), kMemory), -95);
}

TEST_F(RfFormats, E122ReadsInTheHostsUnits) {
  Hold("12 00 34 12 46 CC CC 21 FF FF FF 2D 64 00 00 1E 00 00 02 01 00 00 DF");
  E rec = With(Electric(122), &E::Multiply, 10);
  // The card counts in units of Multiply: 0x64 is 100 and reads as 1000, 0x1E is 30 and reads as
  // 300, which leaves 700. A purchase field of FF FF FF reads as 0.
  ASSERT_EQ(Read(rec, kMemory), 0);
  EXPECT_EQ(std::tuple(rec.BuyQty, rec.TotalDosage, rec.UsedQty, rec.Surplus),
            std::tuple(0, 1000, 300, 700));
  EXPECT_EQ(std::tuple(rec.StatusBits, rec.ReturnWord1), std::tuple(0x21, 0x102));
  // A multiplier of 0 counts as 1, so the card's own 100 and 30 come back.
  rec.Multiply = 0;
  ASSERT_EQ(Read(rec, kMemory), 0);
  EXPECT_EQ(std::tuple(rec.TotalDosage, rec.UsedQty), std::tuple(100, 30));
  ExpectCodes(rec, {{1, -44}, {3, -12}, {5, -21}, {6, -15}, {10, -15}, {21, -15}});
  rec.CardType = 2;
  EXPECT_EQ(Read(rec, kMemory), -12);
}

TEST_F(RfFormats, E123And124DifferInTheirMarkAndLoadUnit) {
  Hold("12 01 23 41 85 73 00 3F 00 00 00 00 00 00 00 00 00 00 00 00 12 34 50 C4");
  // The same bytes serve both types, and type 124 reads the load a thousand times larger. The
  // lower alert level comes from the card, and the other is twice that.
  for (const auto& [type, load] : {std::pair(123, 1200), {124, 1'200'000}}) {
    E rec = Electric(type);
    ASSERT_EQ(Read(rec, kMemory), 0);
    EXPECT_EQ(
        std::tuple(rec.UsedQty, rec.CurrentLoad, rec.StatusBits, rec.AlertLevel2, rec.AlertLevel1),
        std::tuple(0x12345, load, 3, 30, 60));
    ExpectCodes(rec, {{0, -44}, {2, -12}, {3, 0}, {4, -21}, {6, -5}, {22, -15}});
  }
  // With these four bytes in place, a change of byte 8 goes unnoticed by type 123 and is refused
  // by type 124.
  Poke(card, 4, "85 53 00 3B");
  ExpectCodes(Electric(123), {{8, 0}});
  ExpectCodes(Electric(124), {{8, -15}});
}

TEST_F(RfFormats, E128ReadsTheTariffBack) {
  Hold("12 01 23 41 AB 1F 42 EE 4E 2F A0 32 12 C1 F4 03 03 91 00 02 01 02 07 F4");
  E rec = Electric(128);
  ASSERT_EQ(Read(rec, kMemory), 0);
  // Prices are packed in twelve bits each, in thousandths: 1F4, 2EE, 4E2 and FA0 are 500, 750,
  // 1250 and 4000.
  EXPECT_EQ(std::to_array(rec.Price), (std::array{0.5F, 0.75F, 1.25F, 4.0F}));
  EXPECT_EQ(std::to_array(rec.StepQty), (std::array{0.5F, 3.0F, 5.0F, 0.0F}));
  // The surplus and the used quantity take twenty bits each and share byte 17: 03 03 91 00 02
  // splits into 03039, which is 12345 hundredths, and 10002.
  EXPECT_EQ(std::tuple(rec.Surplus, rec.UsedQty, rec.ReturnWord1, rec.StatusBits),
            std::tuple(123.45F, 0x10002, 0x102, 7));
  ExpectCodes(rec, {{3, -5}, {22, -65}});
}

TEST_F(RfFormats, W213ReadsAMonthAndThreePeriods) {
  Hold("12 04 66 0B 85 00 0A 00 00 4D 27 39 01 02 03 C0 00 00 A7 00 00 00 00 D6");
  W rec = Water(213);
  ASSERT_EQ(Read(rec, kMemory), 0);
  // The quantity is in tenths: 004D2 is 1234, read as 123.4. The card names a month only, which
  // reads as its first day, and the three periods come back in the reverse of their order on the
  // card.
  EXPECT_EQ(std::tuple(rec.UsedQty, rec.StatusBits, FormatDate(rec.ReadingDate)),
            std::tuple(123.4F, 12, "2009-12-01"));
  EXPECT_EQ(std::tuple(rec.PeriodQty[0], rec.PeriodQty[1], rec.PeriodQty[2]), std::tuple(3, 2, 1));
  ExpectCodes(rec, {{0, -44}, {2, -12}, {4, -21}, {10, -74}, {14, -65}});

  rec.Slot = 2;
  ASSERT_EQ(Read(rec, kMemory), 0);
  EXPECT_EQ(std::tuple(rec.UsedQty, rec.ReadingDate), std::tuple(1, 0));

  // A meter without a place on this card still gets the alert levels that the card holds for all,
  // with a used quantity of 0.
  rec = With(RecordOf<W>(213), &W::Slot, 3);
  ASSERT_EQ(Read(rec, kMemory), 0);
  EXPECT_EQ(std::tuple(rec.AlertLevel2, rec.AlertLevel1, rec.UsedQty), std::tuple(10, 20, 0));
  // The user number of type 213 is kept in decimal digits, and A is none.
  card[1] = 0x0A;
  EXPECT_EQ(Read(rec, kMemory), -7);
}

TEST_F(RfFormats, W214ReadsAFourthMeter) {
  Hold("12 01 23 41 85 00 07 00 00 00 00 00 00 00 00 00 00 00 00 00 00 4D 27 56");
  W rec = Water(214, 4);
  ASSERT_EQ(Read(rec, kMemory), 0);
  // Bytes 20 to 22 hold the same 004D2 as in the test of type 213, but this type counts whole
  // units and reads 1234.
  EXPECT_EQ(std::tuple(rec.UsedQty, rec.StatusBits, rec.AlertLevel2, rec.AlertLevel1),
            std::tuple(1234, 5, 7, 14));
  ExpectCodes(rec, {{3, -5}, {4, -21}, {22, -74}, {23, -65}});
}

TEST_F(RfFormats, W215ReadsEitherMeter) {
  Hold("12 01 23 41 00 00 00 00 00 00 00 00 03 03 91 00 26 74 00 06 40 00 11 A8");
  // Each meter has six bytes, from 12 and from 18: five digits of surplus in hundredths, four of
  // used quantity, one of status, and two for the check. For slot 1 these are 03039, 1002, 6 and
  // 74.
  for (const auto& [slot, expected] :
       {std::pair(1, std::tuple(123.45F, 0x1002, 6)), {2, {1.0F, 1, 1}}}) {
    W rec = Water(215, slot);
    ASSERT_EQ(Read(rec, kMemory), 0);
    EXPECT_EQ(std::tuple(rec.Surplus, rec.UsedQty, rec.StatusBits), expected);
  }
  ExpectCodes(Water(215), {{3, -5}, {16, -65}});
  ExpectCodes(Water(215, 3), {{4, -74}});
}

TEST_F(RfFormats, W216ReadsAnOverdraft) {
  Hold("12 01 23 41 3A 00 5D C1 02 F4 03 20 4B 07 D1 90 32 12 C1 F4 24 12 14 34");
  W rec = Water(216);
  ASSERT_EQ(Read(rec, kMemory), 0);
  // Bytes 5 to 9 split into 005DC, 102, F and 4. The first is 1500 hundredths, and the F makes the
  // surplus negative.
  EXPECT_EQ(std::tuple(rec.Surplus, rec.UsedQty, rec.StatusBits, rec.ReadingDate),
            std::tuple(-15, 0x102, 4, kDecember14));
  EXPECT_EQ(std::to_array(rec.Price), (std::array{0.5F, 0.75F, 1.25F, 4.0F}));
  EXPECT_EQ(std::to_array(rec.StepQty), (std::array{0.5F, 3.0F, 5.0F, 0.0F}));
  ExpectCodes(rec, {{3, -5}, {4, -74}, {22, -65}});

  // The digit after the used quantity is now 0, so the surplus is positive. The date is 30
  // February, which gives -7, but by then the surplus is already in the record.
  Poke(card, 4, "37 00 5D C0 00 00 00 00 00 00 00 00 00 00 00 00 24 02 30 94");
  EXPECT_EQ(Read(rec, kMemory), -7);
  EXPECT_EQ(rec.Surplus, 15);
}

TEST_F(RfFormats, W218TellsTheCardType) {
  Hold("00 18 01 02 00 12 34 01 85 00 00 00 12 34 5C E6 00 43 21 25");
  W rec = Water(218);
  ASSERT_EQ(Read(rec, kMemory), 0);
  // Card type and dosage are decimal digits, so 01 02 is 102 and 00 43 21 25 is 4321.25. The
  // amount is binary: 12 34 5 is 0x12345.
  EXPECT_EQ(std::tuple(rec.CardType, rec.Amount, rec.TotalDosage),
            std::tuple(102, 0x12345, 4321.25));
  ExpectCodes(rec, {{6, -66}, {8, -5}, {14, -66}});
  Poke(card, 12, "12 34 5B E8");
  EXPECT_EQ(Read(rec, kMemory), -80);
}

TEST_F(RfFormats, ReadersRefuseAStrangersCardAndOneThatNoMeterHasTaken) {
  const struct {
    AnyRecord rec;
    int32_t untaken, other_user_and_area;
  } cases[] = {{Electric(123), -15, -15}, {Electric(128), -74, -44}, {Water(213), -74, -12},
               {Water(214), -74, -12},    {Water(215), -74, -12},    {Water(216), -74, -44},
               {Water(218), 0, -44}};
  for (const auto& test : cases) {
    std::visit(
        [&]<class Record>(Record rec) {
          SCOPED_TRACE(rec.MeterType);
          ASSERT_EQ(Write(rec, kMemory), 0);
          // The card is as the writer left it. Most of these formats tell such a sale from one
          // that a meter has taken; type 218 does not, and reads at once.
          EXPECT_EQ(Read(rec, kMemory), test.untaken);
          ++rec.UserNo;
          EXPECT_EQ(Read(rec, kMemory), rec.MeterType == 123 ? -15 : -12);
          ++rec.AreaCode;
          // User and area are both wrong now. Types 213 to 215 still report the user first, while
          // 128, 216 and 218 report the area.
          EXPECT_EQ(Read(rec, kMemory), test.other_user_and_area);
        },
        test.rec);
  }
}

TEST_F(RfFormats, TheHeaderHasThreeLayouts) {
  const struct {
    int32_t type;
    std::string bytes;
    HeaderAnswer expected;
  } cases[] = {
      {122, "02 01 04 03 46 CC 00 00 00 00", {0, 0x102, 1, 0x304}},
      {126, "02 01 04 03 41 CC 00 00 85 CC", {0, 0x102, 1, 0x304}},
      {122, "02 01 04 03 41 00 00 00 00 00", {-21, 1, 0, 0}},
      {122, "02 01 04 03 42 00 00 00 00 00", {0, 2, 1, 0x1040}},
      {218, "12 34 00 56 01 02 03 00 85 CC", {0, 1234, 56, 0x10203}},
      {218, "12 34 12 34 41 02 03 0D 85 CC", {0, 1234, 1234, 0x410203}},
      {214, "07 12 34 50 85 00 00 00 00 00", {0, 7, 1, 0x12345}},
      {213, "07 12 34 50 85 00 00 00 00 00", {0, 7, 1, 12345}},
  };
  // Types 122 and 126 keep area and user in two bytes each, low byte first. The packed layout has
  // one byte of area and five digits of user, which type 213 reads as decimal 12345 and type 214
  // as 0x12345. Type 218 has four decimal digits each for area and card type. Byte 4 matters too:
  // with 42 there, a card read as type 122 is taken for a packed one.
  for (const auto& [type, bytes, expected] : cases) {
    Hold(bytes);
    EXPECT_EQ(ReadHeader(type, kMemory), expected) << bytes;
  }
}

TEST_F(RfFormats, ReadingCardsTellWhoseMeterTheyRead) {
  Poke(card, 8, "34 12 F4 01 00 78 00 00 01 02 03 CB 00 00 60 22");
  E electric = With(E{}, &E::Multiply, 10);
  ASSERT_EQ(ReadECard_rif(kMemory, &electric), 0);
  EXPECT_EQ(std::tuple(electric.CardType, electric.UserNo, electric.CurrentLoad),
            std::tuple(1, 0x1234, 8800));
  // Multiply is 10 here, yet the quantities come back as they stand on the card: F4 01 is 500 and
  // 78 is 120, which leaves 380.
  EXPECT_EQ(std::tuple(electric.BuyQty, electric.TotalDosage, electric.UsedQty, electric.Surplus),
            std::tuple(500, 500, 120, 380));
  card[18] ^= 1;
  EXPECT_EQ(ReadECard_rif(kMemory, &electric), -22);

  Poke(card, 8, "8E 00 00 00 12 34 00 56 01 02 03 01 12 34 5F E0");
  W water = With(W{}, &W::AreaCode, 1234);
  ASSERT_EQ(ReadWCard_rif(kMemory, &water), 0);
  EXPECT_EQ(std::tuple(water.CardType, water.UserNo, water.Amount),
            std::tuple(56, 0x10203, 0x12345));
  for (const auto& [address, code] : {std::pair(8, -76), {19, -66}, {22, -66}}) {
    card[address] ^= 0x10;
    EXPECT_EQ(ReadWCard_rif(kMemory, &water), code) << address;
    // The byte is put back, so that each round meets a single damaged byte.
    card[address] ^= 0x10;
  }
  water.AreaCode = 1235;
  EXPECT_EQ(ReadWCard_rif(kMemory, &water), -12);
}

TEST_F(RfFormats, TheReadingCardOfType132IsItsLibrarys) {
  E rec = With(Electric(132), &E::Multiply, 10);
  sim::Outside().Script("QBQuenEMeter.ReadForceCard", -3);
  // The library's own failures are moved down by 400, so its -3 becomes -403, and the record keeps
  // the user number it came with.
  EXPECT_EQ(ReadECard_rif(kPort, &rec), -403);
  EXPECT_EQ(rec.UserNo, 0x1234);

  sim::Outside().Script("QBQuenEMeter.ReadForceCard", [](const auto& arguments) {
    // From byte 8: five bytes of user number, card type 2, then the surplus, the meter constant
    // and the used quantity in four bytes each, low byte first. FE FF FF FF is -2 and becomes -20
    // with the multiplier, 7 becomes 70, and the constant 0x320 stays 800.
    Poke(arguments[0].memory, 8, "05 00 00 00 01 02 00 00 FE FF FF FF 20 03 00 00 07 00 00 00");
    return 0;
  });
  ASSERT_EQ(ReadECard_rif(kPort, &rec), 0);
  EXPECT_EQ(std::tuple(rec.CardType, rec.UserNo, rec.MetConst, rec.Surplus, rec.UsedQty),
            std::tuple(2, 0x100000005, 800, -20, 70));
}

}  // namespace
}  // namespace vorn::test
