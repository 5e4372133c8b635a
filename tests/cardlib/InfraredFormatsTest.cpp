// The images that are exchanged with infrared meters, on the card in memory.
#include "tests/cardlib/Fixture.h"
#include "tests/cardlib/FormatCases.h"

namespace vorn::test {
namespace {

using E = TEData;
using W = TWData;

class InfraredFormats : public CardInMemory {
 protected:
  // The records are decoded from the image that reading the header leaves.
  static void ReadMeter(int32_t type) { ASSERT_EQ(std::get<0>(ReadHeader(type, kMemory)), 0); }

  // Spoils the library's own copy of the image, not the card in memory, because a read of the
  // record does not go back to the port. Reading the header first brings that copy up to date with
  // the card.
  template <class Record>
  void ExpectCodes(const Record& rec, CodesByAddress cases) {
    ReadMeter(rec.MeterType);
    ExpectCodesWhenSpoilt(cardlib::GlobalUserCard().Image, rec, cases, kMemory);
  }
};

constexpr std::string_view kHeader = "43 CC 00 12 00 01 34 12 00 00 00";
// From a record's sixth byte: the date, the status, 500.0 bought, 123.4 used, and the periods.
constexpr std::string_view kAnswer =
    "18 C1 40 00 05 81 00 05 00 00 00 12 34 40 00 01 25 00 00 00 00 00 00 00 00 00 00 00 00 99 99 "
    "99 77 77";

TEST_F(InfraredFormats, EachFormatOfTheExchangeHasItsTest) {
  ExpectATestForEachFormatOn({cardlib::CardKind::kInfraredShort, cardlib::CardKind::kInfraredLong},
                             {120, 211, 320});
}

TEST_F(InfraredFormats, E120WritesOverTheImageThatWasRead) {
  ExpectACaseForEachTypeOfTheFormatOf(120, {120, 121});
  // Type 121 divides its quantities by Multiply: 200, 300 and 500 go out as 20, 30 and 50 (14, 1E,
  // 32), while type 120 sends C8, 12C and 1F4 whole. The alert level 300 is 12C in ten bits, and
  // ModeBits adds 40 to its high byte, hence 2C 41. Operating mode 3 leaves byte 2 as it was read,
  // here EE.
  const struct {
    int32_t type, oper_mode;
    std::string start, block;
  } cases[] = {
      {120, 1, "41 CC 00", "2C 41 0A 00 60 22 C8 00 00 2C 01 00 F4 01 00 B8"},
      {121, 0, "43 CC C3", "2C 41 0A 00 60 22 14 00 00 1E 00 00 32 00 00 9F"},
      {121, 2, "43 CC 5A", "2C 41 0A 00 60 22 14 00 00 1E 00 00 32 00 00 9F"},
      {121, 3, "43 CC EE", "2C 41 0A 00 60 22 14 00 00 1E 00 00 32 00 00 9F"},
  };
  for (const auto& [type, oper_mode, start, block] : cases) {
    // The card is EE when its header is read and 00 when the record is written. Any EE found
    // afterwards therefore came from the image that the library kept.
    std::ranges::fill(card, 0xEE);
    Poke(card, 0, "43 CC");
    ReadMeter(211);
    std::ranges::fill(card, 0x00);
    E rec = With(With(Electric(type), &E::OperMode, oper_mode), &E::Multiply, 10);
    rec.AlertLevel1 = 300;
    rec.ModeBits = 1;
    rec.ParamQty1 = 300;
    rec.ParamQty2 = 200;
    ASSERT_EQ(Write(rec, kMemory), 0);
    EXPECT_EQ(Dump(card, 0, 33),
              start + " 12 00 01 34 12 00 00 00 EE EE EE EE EE " + block + " EE");
    // Only the first 64 bytes are sent: byte 63 comes from the kept image, and byte 64 still has
    // the 00 of the second fill.
    EXPECT_EQ(Dump(card, 63, 2), "EE 00");

    // The card keeps one bit of the mode.
    const cardlib::CardImage before = card;
    for (const int32_t mode : {2, -1}) {
      EXPECT_EQ(Write(With(rec, &E::ModeBits, mode), kMemory), -38);
      EXPECT_EQ(card, before);
    }
  }
}

TEST_F(InfraredFormats, E120ReadsTheMetersTypeAndUser) {
  E rec = With(Electric(121), &E::Multiply, 10);
  // No header has been read yet, so there is no image to decode.
  EXPECT_EQ(Read(rec, kMemory), -23);

  Poke(card, 0,
       "41 CC 5A 12 00 07 01 00 00 00 02 00 00 00 00 81 2C 41 FF FF 60 22 14 00 00 1E 00 00 32 00 "
       "00 DE 64 00 00 1E 00 00 00 FE 01 02 FF 04 03 05 06");
  ReadMeter(121);
  ASSERT_EQ(Read(rec, kMemory), 0);
  // The type comes from the card's first byte, 41, and replaces the 121 that was asked for. The
  // five user bytes 01 00 00 00 02 stand lowest first.
  EXPECT_EQ(std::tuple(rec.MeterType, rec.CardType, rec.UserNo, rec.StatusBits),
            std::tuple(120, 7, 0x200000001, 0x81));
  EXPECT_EQ(std::tuple(rec.AlertLevel1, rec.ModeBits, rec.AlertLevel2, rec.CurrentLoad),
            std::tuple(300, 1, 0, 8800));
  // The card's 20, 30, 50, 100 and 30 are multiplied by 10, and the surplus is 1000 less 300. An
  // alert level of FF FF reads as 0, as does the FF in ReturnByte2.
  EXPECT_EQ(std::tuple(rec.ParamQty2, rec.ParamQty1, rec.BuyQty, rec.TotalDosage, rec.UsedQty,
                       rec.Surplus),
            std::tuple(200, 300, 500, 1000, 300, 700));
  EXPECT_EQ(std::tuple(rec.ReturnWord1, rec.ReturnByte1, rec.ReturnByte2, rec.ReturnWord2,
                       rec.ReturnByte3, rec.ReturnByte4),
            std::tuple(0x100 + card[39], 2, 0, 0x304, 5, 6));
  ExpectCodes(rec, {{0, -23}, {1, -21}, {2, -15}, {4, -44}, {30, -22}, {38, -15}});
}

TEST_F(InfraredFormats, W211MarksTheSlotOfASale) {
  ExpectACaseForEachTypeOfTheFormatOf(211, {211});
  Poke(card, 0, kHeader);
  card[12] = 0xFF;
  ReadMeter(211);
  ASSERT_EQ(Write(With(Water(211, 3), &W::WriteHeader, 0), kMemory), 0);
  // A sale to slot 3 clears bit 5 alone, FF to DF, and leaves the other bits as they were read.
  EXPECT_EQ(card[12], 0xDF);
  // The slots lie 40 bytes apart from byte 48, so slot 3 starts at 128. 123.4 goes as seven
  // decimal digits of tenths, 0001234, and the alert levels 20 and 10 take the next four digits.
  EXPECT_EQ(Dump(card, 128, 11), "00 01 23 42 01 07 00 00 00 00 00");

  const W first = Water(211, 1);
  const W fourth = With(Water(211, 4), &W::UsedQty, 76.5);
  ASSERT_EQ(Write({.water = {&first, &fourth}}, kMemory), 0);
  EXPECT_EQ(Dump(card, 0, 13), std::string(kHeader) + " 00 00");
  EXPECT_EQ(Dump(card, 54, 5), "00 00 00 00 CC");
  // Used quantities go in whole units, so 76.5 is sent as 76.
  EXPECT_EQ(Dump(card, 174, 5), "00 00 76 00 C4");
}

TEST_F(InfraredFormats, W211ReadsSixPeriods) {
  Poke(card, 0, kHeader);
  Poke(card, 88, "00 01 23 42 01 07");
  Poke(card, 94, kAnswer);
  ReadMeter(211);
  W rec = With(RecordOf<W>(211), &W::Slot, 2);
  ASSERT_EQ(Read(rec, kMemory), 0);
  EXPECT_EQ(std::tuple(rec.Amount, rec.TotalDosage, rec.UsedQty, rec.ReadingDate, rec.StatusBits),
            std::tuple(123.4F, 500, 123.4F, kDecember14, 0x81));
  // The sixth period, 99 99 99, is the last. The 77s behind it must not come out as a seventh,
  // whose place holds -1.
  EXPECT_EQ(std::tuple(rec.PeriodQty[0], rec.PeriodQty[5], rec.PeriodQty[6]),
            std::tuple(12.5, 99999.9F, -1));
  ExpectCodes(rec, {{88, -64}, {97, -65}, {106, -66}});
}

TEST_F(InfraredFormats, O320AsksAndReadsFiveMeters) {
  ExpectACaseForEachTypeOfTheFormatOf(320, {320});
  std::ranges::fill(card, 0xEE);
  Poke(card, 0, "41 CC");
  ReadMeter(320);
  TOData rec = Third(320, 5);
  ASSERT_EQ(Write(rec, kMemory), 0);
  EXPECT_EQ(Dump(card, 0, 14), "41 CC EE 12 00 01 34 12 00 00 00 EE 00 EE");
  EXPECT_EQ(Dump(card, 208, 12), "EE EE EE EE EE EE 00 00 00 00 AA EE");

  Poke(card, 214, kAnswer);
  ReadMeter(320);
  ASSERT_EQ(Read(rec, kMemory), 0);
  EXPECT_EQ(std::tuple(rec.Reading, rec.ReadingDate, rec.Status),
            std::tuple(123.4F, kDecember14, 0x81));
  EXPECT_EQ(std::tuple(rec.PeriodQty[0], rec.PeriodQty[5], rec.PeriodQty[6]),
            std::tuple(12.5, 99999.9F, -1));
  ExpectCodes(rec, {{217, -65}, {226, -66}});
  ExpectCodes(Third(320, 6), {{0, -63}});

  // The day is 00 here. ExpectCodes reads the header again, so the new bytes reach the image, and
  // byte 0 lies outside the answer of slot 5 and does not alter the code.
  Poke(card, 214, "18 C0 00 00 09");
  ExpectCodes(rec, {{0, -74}});
}

TEST_F(InfraredFormats, WhatDoesNotFitIsNotSent) {
  // Each value is one past its field or unusable: 2^24 needs a fourth byte, 1024 an eleventh bit,
  // 1e6 an eighth digit of tenths, and 100 a third digit. A Multiply of 0 cannot divide.
  const std::pair<AnyRecord, int32_t> cases[] = {
      {With(Electric(120), &E::BuyQty, 0x1p24), -33},
      {With(Electric(120), &E::ParamQty1, 1 << 24), -33},
      {With(Electric(120), &E::AlertLevel1, 1024), -38},
      {With(Electric(121), &E::Multiply, 0), -43},
      {With(Water(211), &W::Amount, 1e6), -68},
      {With(Water(211), &W::UsedQty, 1e6), -68},
      {With(Water(211), &W::AlertLevel1, 100), -69},
      {With(Water(211), &W::AlertLevel2, 100), -70},
      {Third(320, 6), -63},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(Write(test.first, kMemory), test.second) << "case " << &test - cases;
  }
  const E electric = Electric(120);
  const W water = Water(211);
  const TOData third = Third(320);
  EXPECT_EQ(Write({.water = {&water, &water}}, kMemory), -63);
  EXPECT_EQ(Write({.water = {&water}, .third = {&third}}, kMemory), -63);
  UseReader(1);
  EXPECT_EQ(Write({.electric = &electric, .water = {&water}}, kMemory), -201);
  EXPECT_TRUE(AllBytesAre(card, 0));
}

TEST_F(InfraredFormats, TheHeaderHasTwoLayouts) {
  // The layout that starts with 41 CC holds area and user lowest byte first, the other highest
  // first. The first row has FA at byte 11 too, so FA alone does not select the second layout. A
  // refused header leaves the area code of 1 that ReadHeader put in.
  const std::pair<std::string, HeaderAnswer> cases[] = {
      {"41 CC 00 02 01 07 05 04 03 02 01 FA 00 00 00 00", {0, 0x102, 7, 0x102030405}},
      {"01 02 07 01 02 03 04 05 00 00 00 FA 00 00 00 63", {0, 0x102, 7, 0x102030405}},
      {"01 02 07 01 02 03 04 05 00 00 00 FB 00 00 00 73", {-200, 1, 0, 0}},
      {"43 CD 00 02 01 07 05 04 03 02 01 00 00 00 00 00", {-21, 1, 0, 0}},
  };
  for (const auto& [bytes, expected] : cases) {
    Poke(card, 0, bytes);
    EXPECT_EQ(ReadHeader(120, kMemory), expected) << bytes;
  }
}

TEST_F(InfraredFormats, AReadingImageTellsWhoseMeterItIs) {
  // Each quantity byte is worth 0 to 255 and weighs a hundred times the one before: 38 22 0C is
  // 56, 34 and 12, or 123456, and FF 01 00 is 255 + 100, or 355.
  Poke(card, 32, "02 01 07 05 04 03 02 01 00 00 00 00 00 00 00 00 38 22 0C FF 01 00");
  // This layout holds decimal digits of tenths: 1234567 is 123456.7, and the 012345 after it is
  // 1234.5.
  Poke(card, 64, "04 03 08 01 00 00 00 09 00 00 00 00 00 00 00 00 12 34 56 70 12 34 5F");
  const auto read = [&](int32_t type, uint8_t mark) {
    card[1] = mark;
    W rec = With(W{}, &W::MeterType, type);
    const int32_t result = Read_Infa_ZG_Card(kMemory, &rec);
    return std::tuple(result, rec.AreaCode, rec.CardType, rec.UserNo, rec.TotalDosage, rec.UsedQty,
                      rec.Surplus);
  };
  EXPECT_EQ(read(121, 0xC3), std::tuple(0, 0x102, 7, 0x102030405, 123456, 355, 123101));
  EXPECT_EQ(read(211, 0x85),
            std::tuple(0, 0x304, 8, 0x900000001, 123456.7F, 1234.5F, 123456.7F - 1234.5F));
  EXPECT_EQ(read(211, 0xC3), std::tuple(-76, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(read(120, 0x85), std::tuple(-76, 0, 0, 0, 0, 0, 0));
  EXPECT_EQ(read(203, 0x85), std::tuple(-1, 0, 0, 0, 0, 0, 0));
}

}  // namespace
}  // namespace vorn::test
