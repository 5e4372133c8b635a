// The formats of the contact memory cards.
#include <cmath>
#include <set>

#include "cardlib/cards/MeterTypes.h"
#include "tests/cardlib/Fixture.h"
#include "tests/cardlib/FormatCases.h"

namespace vorn::test {
namespace {

using MemoryFormats = CardLibrary;

Bytes& NewAt24c02() { return sim::Slot().Insert<sim::At24c02>().memory; }
Bytes& NewSle4442() { return sim::Slot().Insert<sim::Sle4442>().memory; }

// An SLE4442 of the fixture's user.
Bytes& IssuedSle4442() {
  Bytes& card = NewSle4442();
  Poke(card, 6, "0D 0D 12 00 01 34 12 00 00 00");
  return card;
}

TEST_F(MemoryFormats, EachFormatOnTheseCardsHasItsTest) {
  ExpectATestForEachFormatOn({cardlib::CardKind::kAt24c02, cardlib::CardKind::kSle4442},
                             {101, 102, 103, 203, 301, 311});
}

TEST_F(MemoryFormats, E101EnciphersTheSaleAndReadsTheMetersAnswer) {
  const std::set<int32_t> tried = {101, 111};
  ExpectACaseForEachTypeOfTheFormatOf(101, tried);
  for (const int32_t type : tried) {
    Bytes& card = NewAt24c02();
    TEData rec = With(Electric(type), &TEData::Multiply, 10);
    rec.ParamQty1 = 0x030201;
    ASSERT_EQ(Write(rec), 0);
    EXPECT_EQ(Dump(card, 0, 34),
              "42 37 F0 C1 63 09 B8 12 FF FF FF FF FF FF FF 01 34 12 00 "
              "40 06 14 00 0A 00 60 22 01 02 03 FF FF 5A FF");
    EXPECT_EQ(Dump(card, 47, 18), "FF " + Dump(Bytes(16)) + " FF");

    Poke(card, 48, "81 04 64 00 00 07 1E 00 FF FF 05 FF 02 01 03 09");
    TEData read = rec;
    ASSERT_EQ(Read(read), 0);
    EXPECT_EQ(std::tuple(read.BuyQty, read.UsedQty, read.TotalDosage, read.Surplus),
              std::tuple(50, 5130, 1000, 300));
    EXPECT_EQ(std::tuple(read.StatusBits, read.TradeTimes, read.ReturnByte0),
              std::tuple(0x81, 4, 7));
    EXPECT_EQ(std::tuple(read.ReturnWord1, read.ReturnWord2, read.ReturnMax1, read.ReturnMax2),
              std::tuple(0, 0x102, 5, 9));

    read = With(rec, &TEData::TradeTimes, 4);
    EXPECT_EQ(Read(read), -15);
    ExpectCodesWhenSpoilt(card, rec, {{0, -13}, {7, -44}, {15, -12}, {18, -12}, {19, -14}});
  }
}

TEST_F(MemoryFormats, E102CarriesThePurchaseCount) {
  ExpectACaseForEachTypeOfTheFormatOf(102, {102});
  Bytes& card = NewSle4442();
  TEData rec = With(Electric(102), &TEData::Multiply, 10);
  rec.ParamQty1 = 300;
  ASSERT_EQ(Write(rec), 0);
  EXPECT_EQ(Dump(card, 4, 12), "46 5A 0D 0D 12 00 01 34 12 00 00 00");
  EXPECT_EQ(Dump(card, 208, 33),
            "03 F4 01 00 14 00 0A 00 60 22 00 00 2C 01 00 00 " + Dump(Bytes(16)) + " FF");

  Poke(card, 224, "FF 00 F4 01 00 78 00 00 01 02 03 09 FF FF 04 FF");
  TEData read = With(rec, &TEData::StatusBits, 9);
  ASSERT_EQ(Read(read), 0);
  EXPECT_EQ(std::tuple(read.StatusBits, read.TotalDosage, read.UsedQty, read.Surplus),
            std::tuple(0, 500, 120, 380));
  EXPECT_EQ(std::tuple(read.ReturnWord1, read.ReturnWord2, read.ReturnMax1, read.ReturnMax2),
            std::tuple(0x201, 0, 4, 9));

  ExpectCodesWhenSpoilt(card, rec, {{4, -20}, {5, -21}, {9, -44}, {15, -12}, {208, -15}});
  rec.TradeTimes = 2;
  EXPECT_EQ(Read(rec), -36);
}

TEST_F(MemoryFormats, E103ScalesOnlyForTransformerMeters) {
  // `ratio` is what the card map divides and multiplies by: Multiply (10 here) for the types that
  // scale, and 1 for the others. `block` is the sale at 208 to 223.
  const struct {
    int32_t type;
    std::string letter;
    int32_t ratio;
    std::string block;
    float used;
  } cases[] = {
      {103, "41", 1, "14 01 0A 00 60 22 C8 00 00 2C 01 00 F4 01 00 B4", 120},
      {113, "41", 1, "14 01 0A 00 60 22 C8 00 00 2C 01 00 F4 01 00 B4", 120},
      // 40 x 16 pulses of 1600 are left.
      {105, "42", 1, "14 01 0A 00 60 22 C8 00 00 2C 01 00 F4 01 00 B4", 120.6F},
      {104, "43", 10, "14 01 0A 00 60 22 14 00 00 1E 00 00 32 00 00 93", 1200},
      {114, "43", 10, "14 01 0A 00 60 22 14 00 00 1E 00 00 32 00 00 93", 1200},
  };
  std::set<int32_t> tried;
  for (const auto& [type, letter, ratio, block, used] : cases) {
    SCOPED_TRACE(type);
    tried.insert(type);
    Bytes& card = NewSle4442();
    TEData rec = With(Electric(type), &TEData::Multiply, 10);
    rec.ParamQty1 = 300;
    rec.ParamQty2 = 200;
    rec.ModeBits = 1;
    ASSERT_EQ(Write(rec), 0);
    EXPECT_EQ(Dump(card, 6, 15), "0D 0D 12 00 01 34 12 00 00 00 46 " + letter + " CC 00 FF");
    EXPECT_EQ(Dump(card, 208, 32), block + " " + Dump(Bytes(16)));
    TEData read = RecordOf<TEData>(type);
    read.Multiply = 10;
    read.MetConst = 1600;
    EXPECT_EQ(Read(read), -15);

    Poke(card, 19, "5A 84");
    Poke(card, 224, "F4 01 00 78 00 00 28 C0 01 02 FF 04 05 06 07 08");
    ASSERT_EQ(Read(read), 0);
    const int32_t total = 500 * ratio;
    EXPECT_EQ(std::tuple(read.BuyQty, read.ParamQty1, read.ParamQty2, read.TotalDosage),
              std::tuple(500, 300, 200, total));
    EXPECT_EQ(std::tuple(read.StatusBits, read.ModeBits, read.UsedQty), std::tuple(0x84, 1, used));
    EXPECT_FLOAT_EQ(read.Surplus, static_cast<float>(total) - used);
    EXPECT_EQ(std::tuple(read.ReturnWord1, read.ReturnByte1, read.ReturnByte2, read.ReturnWord2,
                         read.ReturnByte3, read.ReturnByte4),
              std::tuple(0x201, 0, 4, 0x605, 7, 8));
    ExpectCodesWhenSpoilt(
        card, rec, {{16, -20}, {17, -23}, {18, -21}, {10, -12}, {8, -44}, {208, -15}, {230, -15}});
    rec.MetConst = 0;
    EXPECT_EQ(Read(rec), type == 105 ? -126 : 0);

    for (const int32_t mode : {VORN_SALE, VORN_REISSUE}) {
      card[19] = 'Z';
      ASSERT_EQ(Write(With(rec, &TEData::OperMode, mode)), 0);
      EXPECT_EQ(card[19], 0xC3);
    }
  }
  ExpectACaseForEachTypeOfTheFormatOf(103, tried);
}

// The mode bits are laid over the alarm level's high byte, and read from its two low bits: a mode
// of more bits would change the level.
TEST_F(MemoryFormats, E103TakesAnAlarmLevelAndModeOnlyWhenBothCanBeReadBack) {
  const struct {
    int32_t alert_level1, mode_bits, result;
    std::string bytes;
  } cases[] = {
      {255, 1, 0, "FF 01"},    {255, 3, 0, "FF 03"},   {1023, 0, 0, "FF 03"},
      {256, 0, 0, "00 01"},    {256, 1, -38, "FF FF"}, {300, 1, -38, "FF FF"},
      {1023, 2, -38, "FF FF"}, {100, 4, -38, "FF FF"}, {300, 0x100, -38, "FF FF"},
      {100, -1, -38, "FF FF"},
  };
  for (const auto& [alert_level1, mode_bits, result, bytes] : cases) {
    SCOPED_TRACE(testing::Message() << alert_level1 << " with mode " << mode_bits);
    const Bytes& card = NewSle4442();
    TEData rec = Electric(103);
    rec.AlertLevel1 = alert_level1;
    rec.ModeBits = mode_bits;
    EXPECT_EQ(Write(rec), result);
    EXPECT_EQ(Dump(card, 208, 2), bytes);
  }
}

// The rule that the header and the guide give in place of a list of types: on an SLE4442, every
// electricity type but 102 lays the mode over the alarm level's high byte.
TEST_F(MemoryFormats, OnAnSle4442OnlyType102TakesAHighAlarmLevelWithAMode) {
  for (const cardlib::MeterType& type : cardlib::AllMeterTypes()) {
    if (type.medium != cardlib::CardKind::kSle4442 || type.FormatFor<TEData>().read == nullptr)
      continue;
    for (int32_t number = type.first; number <= type.last; ++number) {
      SCOPED_TRACE(number);
      const Bytes& card = NewSle4442();
      const Bytes blank = card;
      const TEData rec =
          With(With(Electric(number), &TEData::AlertLevel1, 256), &TEData::Multiply, 10);
      EXPECT_EQ(Write(With(rec, &TEData::ModeBits, 1)), number == 102 ? 0 : -38);
      if (number != 102) {
        EXPECT_EQ(card, blank);
      }
      EXPECT_EQ(Write(rec), 0);
    }
  }
}

TEST_F(MemoryFormats, W203WritesEachTypesSaleAndOpeningValues) {
  const struct {
    int32_t type;
    float used;
    std::string mark, sale, opening;
  } cases[] = {
      {203, 0, "FA", "00 01 23 42 01 07", "00 00 00 00 CC"},
      {203, 56.7F, "FA", "00 01 23 42 01 07", "00 00 56 00 C0"},
      {204, 56.7F, "F5", "00 01 23 42 01 07", "00 00 56 00 C0"},
      {205, 56.7F, "F5", "00 01 23 42 01 07", "00 00 56 70 00 90 00 C2"},
      {206, 0, "FA", "00 01 23 42 01 07", "00 00 00 00 00 90 00 DD"},
      {207, 0, "FA", "00 12 34 02 01 0B", "00 00 00 00 33"},
      {207, 56.7F, "FA", "00 12 34 02 01 0B", "00 05 67 00 3D"},
      {208, 0, "FA", "00 00 12 32 01 05", "00 00 00 00 5F"},
      {208, 56.7F, "FA", "00 00 12 32 01 05", "00 00 05 70 51"},
      {209, 0, "FA", "00 00 01 23 14 00 0A 00 B2", "00 00 00 00 00 00 B2"},
      {209, 56.7F, "FA", "00 00 01 23 14 00 0A 00 B2", "00 00 00 57 00 00 B5"},
  };
  std::set<int32_t> tried;
  for (const auto& [type, used, mark, sale, opening] : cases) {
    SCOPED_TRACE(type);
    tried.insert(type);
    const Bytes& card = NewSle4442();
    const auto expect_record = [&](const std::string& start) {
      Bytes record = Hex(start);
      record.resize(33);
      EXPECT_EQ(Dump(card, (type == 204 ? 72 : 88) - 1, 35), "FF " + Dump(record) + " FF");
    };
    TWData rec = With(Water(type, 2), &TWData::UsedQty, used);
    rec.HoardQty = 900;
    ASSERT_EQ(Write(rec), 0);
    EXPECT_EQ(Dump(card, 29, 3), mark + " 85 00");
    expect_record(sale + opening);
    ASSERT_EQ(Write(With(rec, &TWData::WriteHeader, VORN_SALE)), 0);
    expect_record(sale);
  }
  ExpectACaseForEachTypeOfTheFormatOf(203, tried);
}

TEST_F(MemoryFormats, W203ReadsTheMetersDigitsInEachTypesUnit) {
  const struct {
    int32_t type;
    const char* mark;
    float total, used, first_period, last_period;
  } cases[] = {
      {203, "FA 85", 123.4F, 56.7F, 12.3F, 98765.4F},
      {204, "F5 85", 123.4F, 56.7F, 12.3F, -1},
      {205, "F5 85", 123.4F, 56.7F, 12.3F, 98765.4F},
      {206, "FA 85", 123.4F, 56.7F, 12.3F, 98765.4F},
      {207, "FA 85", 12, 5, 12, 98765},
      {208, "FA 85", 1234, 567, 123, 987654},
  };
  // Type 209 keeps a wider record, which Type209HasWiderFields reads.
  std::set<int32_t> tried = {209};
  for (const auto& [type, mark, total, used, first_period, last_period] : cases) {
    SCOPED_TRACE(type);
    tried.insert(type);
    Bytes& card = IssuedSle4442();
    const size_t r = type == 204 ? 152 : 200;
    Poke(card, 29, mark);
    Poke(card, r, "00 01 23 42 01 07  18 C1 40 00 05  21  00 01 23 40 00 05 67 50  00 01 23");
    Poke(card, r + 53, "98 76 54");
    TWData rec = With(RecordOf<TWData>(type), &TWData::Slot, 4);
    ASSERT_EQ(Read(rec), 0);
    EXPECT_EQ(std::tuple(rec.Amount, rec.TotalDosage, rec.UsedQty, rec.Surplus),
              std::tuple(total, total, used, total - used));
    EXPECT_EQ(std::tuple(rec.AlertLevel1, rec.AlertLevel2, rec.StatusBits, rec.ReadingDate),
              std::tuple(20, 10, 0x21, kDecember14));
    EXPECT_EQ(std::tuple(rec.PeriodQty[0], rec.PeriodQty[11]),
              std::tuple(first_period, last_period));

    ExpectCodesWhenSpoilt(card, rec,
                          {{29, -21}, {11, -12}, {8, -44}, {r, -64}, {r + 9, -65}, {r + 18, -66}});
    Poke(card, r + 6, "18 C0 00 00 09");
    EXPECT_EQ(Read(rec), -74);
  }
  ExpectACaseForEachTypeOfTheFormatOf(203, tried);
}

TEST_F(MemoryFormats, Type209HasWiderFields) {
  Bytes& card = IssuedSle4442();
  Poke(card, 29, "FA 85 00");
  Poke(card, 32, "00 00 01 23 14 00 0A 00 B2  18 C1 40 00 0A 55  00 00 12 34 00 00 05 67 06");
  TWData rec = With(RecordOf<TWData>(209), &TWData::Slot, 1);
  ASSERT_EQ(Read(rec), 0);
  EXPECT_EQ(std::tuple(rec.Amount, rec.TotalDosage, rec.UsedQty, rec.Surplus, rec.PeriodQty[0]),
            std::tuple(123, 1234, 567, 667, 0));
  EXPECT_EQ(std::tuple(rec.AlertLevel1, rec.AlertLevel2, rec.StatusBits, rec.ReadingDate),
            std::tuple(20, 10, 0xA5, kDecember14));
  ExpectCodesWhenSpoilt(card, rec, {{39, -64}, {45, -65}, {54, -66}});
  EXPECT_EQ(Write(With(Water(209), &TWData::AlertLevel1, 256)), -69);
}

TEST_F(MemoryFormats, O301HasAHeaderOfItsOwn) {
  const std::set<int32_t> tried = {301, 302, 303};
  ExpectACaseForEachTypeOfTheFormatOf(301, tried);
  for (const int32_t type : tried) {
    SCOPED_TRACE(type);
    Bytes& card = NewAt24c02();
    TOData rec = Third(type, 6);
    ASSERT_EQ(Write(rec), 0);
    EXPECT_EQ(Dump(card, 7, 12), "12 FF FF FF FF FF FF FF 01 34 12 00");
    EXPECT_EQ(Dump(card, 64, 9), "12 01 34 12 00 00 60 00 FF");
    EXPECT_EQ(Dump(card, 119, 10), "FF " + Dump(Bytes(8)) + " FF");
    EXPECT_EQ(card[229], type == 302 ? 'Z' : 0xFF);

    Poke(card, 120, "18 C1 40 00 01 23 45 92");
    Poke(card, 208, "00 01 00 04  00 00 00 77  00 02 00 07  18 C1 40");
    ASSERT_EQ(Read(rec), 0);
    const float unit = type == 303 ? 10 : 1;
    EXPECT_EQ(std::tuple(rec.Reading, rec.Status, rec.ReadingDate, rec.HistoryDate),
              std::tuple(1234.5F * unit, 9, kDecember14, kDecember14));
    EXPECT_EQ(std::vector(rec.PeriodQty, rec.PeriodQty + 4),
              (std::vector<float>{10 * unit, 0, 20 * unit, -1}));
    ExpectCodesWhenSpoilt(card, rec, {{69, -71}, {64, -44}, {126, -72}, {218, -73}});

    card[220] = 0xFF;
    ASSERT_EQ(Read(rec), 0);
    EXPECT_EQ(rec.HistoryDate, 0);
  }
}

TEST_F(MemoryFormats, O311KeepsTheSixthMetersPeriodsAtTheEndOfTheCard) {
  ExpectACaseForEachTypeOfTheFormatOf(311, {311, 312, 313});
  for (const auto& [type, slot, periods] : {std::tuple{311, 1, 48}, {312, 5, 176}, {313, 6, 240}}) {
    SCOPED_TRACE(type);
    Bytes& card = NewSle4442();
    TOData rec = Third(type, slot);
    const size_t r = 32 * slot;
    ASSERT_EQ(Write(rec), 0);
    EXPECT_EQ(Dump(card, 6, 10) + Dump(card, 29, 3), "0D 0D 12 00 01 34 12 00 00 00FA 85 00");
    EXPECT_EQ(Dump(card, r, 9),
              type == 312 ? "00 00 00 00 CC 00 00 5A FF" : "00 00 00 00 CC 00 00 00 FF");
    EXPECT_EQ(Read(rec), -74);

    Poke(card, r, "18 C1 40 00 05 90 00 00  00 12 34 57  18 C1 30");
    Poke(card, periods, "00 01 29 00  00 00 00 00  00 00 00 00  00 04 51 00");
    ASSERT_EQ(Read(rec), 0);
    EXPECT_EQ(std::tuple(rec.Reading, rec.Status, rec.ReadingDate, rec.HistoryDate),
              std::tuple(1234.5F, 9, kDecember14, kDecember14 - 1));
    EXPECT_EQ(std::vector(rec.PeriodQty, rec.PeriodQty + 5),
              (std::vector<float>{12, 0, 0, 45, -1}));
    ExpectCodesWhenSpoilt(card, rec, {{30, -21}, {10, -12}, {r + 3, -65}, {r + 8, -64}});
  }
}

template <class Record>
void ExpectRefused(std::initializer_list<std::pair<Record, int32_t>> cases) {
  int row = 0;
  for (const auto& [rec, code] : cases) {
    const bool at24c02 = rec.MeterType == 101 || rec.MeterType == 301;
    const Bytes& card = at24c02 ? NewAt24c02() : NewSle4442();
    const Bytes before = card;
    EXPECT_EQ(Write(rec), code) << "row " << ++row;
    EXPECT_EQ(card, before);
  }
}

TEST_F(MemoryFormats, ElectricValuesThatDoNotFitLeaveTheCardAlone) {
  using E = TEData;
  const auto sale = [](int32_t type) { return With(Electric(type), &E::OperMode, VORN_SALE); };
  ExpectRefused<E>({
      {With(sale(101), &E::TradeTimes, 255), -10},
      {With(With(sale(101), &E::BuyQty, 131071), &E::Multiply, 2), -33},
      {With(sale(101), &E::BuyQty, -0.25), -33},
      {With(sale(101), &E::BuyQty, 1e30), -33},
      {With(sale(101), &E::UserNo, 1 << 24), -34},
      {With(Electric(101), &E::UserNo, 1 << 24), -29},
      {With(sale(101), &E::AreaCode, 256), -25},
      {With(sale(101), &E::MetConst, 65536), -37},
      {With(sale(101), &E::Multiply, 0), -43},
      {With(sale(101), &E::ParamQty1, 1 << 24), -33},
      {With(sale(102), &E::BuyQty, 65536), -33},
      {With(sale(102), &E::CardType, 256), -35},
      {With(Electric(102), &E::CardType, 256), -26},
      {With(sale(102), &E::ParamQty1, -1), -33},
      {With(sale(103), &E::BuyQty, NAN), -33},
      {With(sale(103), &E::CurrentLoad, 0), -45},
      {With(sale(103), &E::AlertLevel1, 1024), -38},
      {With(With(With(sale(104), &E::AlertLevel1, 256), &E::ModeBits, 2), &E::AlertLevel2, 0), -38},
      {With(sale(103), &E::AlertLevel2, 65536), -39},
      {With(sale(103), &E::ParamQty2, 1 << 24), -33},
      {With(sale(104), &E::ParamQty1, -1), -33},
  });
}

TEST_F(MemoryFormats, WaterValuesThatDoNotFitLeaveTheCardAlone) {
  using W = TWData;
  ExpectRefused<W>({
      {With(Water(203), &W::Amount, 1'000'000), -68},
      {With(Water(207), &W::Amount, 100'000), -68},
      {With(Water(208), &W::Amount, 10'000'000), -68},
      {With(Water(209), &W::Amount, 1 << 24), -68},
      {With(Water(203), &W::Amount, INFINITY), -68},
      {With(Water(203), &W::UsedQty, 1'000'000), -68},
      {With(Water(209), &W::UsedQty, -1), -68},
      {With(Water(205), &W::HoardQty, 1'000'000), -68},
      {With(Water(203), &W::UserNo, int64_t{1} << 32), -34},
      {With(Water(203), &W::AlertLevel1, 100), -69},
      {With(Water(208), &W::AlertLevel2, 100), -70},
      {Water(203, 5), -63},
  });
}

}  // namespace
}  // namespace vorn::test
