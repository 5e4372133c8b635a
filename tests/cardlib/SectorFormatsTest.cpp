// The formats of the S50 cards, on a simulated USB reader.
#include <cmath>

#include "cardlib/reader/Passwords.h"
#include "simulator/Scripted.h"
#include "simulator/cards/S50.h"
#include "tests/cardlib/Fixture.h"
#include "tests/cardlib/FormatCases.h"

namespace vorn::test {
namespace {

using E = TEData;
using W = TWData;

const std::string kOurKey = "EF 81 E3 EF 81 E3";
const std::string kFactoryKey = "FF FF FF FF FF FF";

class SectorFormats : public CardLibrary {
 protected:
  // EE stands for whatever the card held before.
  void SetUp() override {
    UseReader(3);
    for (auto& sector : card.sectors) std::ranges::fill(sector.data, 0xEE);
    Poke(Sector(0), 4, "00 00 00 00 00 00 00 00");
  }

  Bytes& Sector(size_t number) { return card.sectors[number].data; }
  std::string Key() const { return Dump(card.sectors.back().key_b); }

  Bytes Scrambled(std::string_view plain) const {
    Bytes bytes = Hex(plain);
    bytes.resize(48);
    cardlib::ScrambleS50Block(bytes, card.uid, cardlib::CardKeys::Load());
    return bytes;
  }

  sim::S50& card = sim::Slot().Insert<sim::S50>();
};

TEST_F(SectorFormats, EachFormatOnAnS50HasItsTest) {
  ExpectATestForEachFormatOn({cardlib::CardKind::kS50}, {130, 219});
}

TEST_F(SectorFormats, E130WritesParametersAndATariff) {
  ExpectACaseForEachTypeOfTheFormatOf(130, {130, 131});
  E rec = With(Stepped(Electric(130)), &E::Multiply, 3);
  rec.HoardQty = 5000;
  rec.ParamVersion = 0x107;
  rec.CardVersion = 0x102;
  ASSERT_EQ(Write(rec), 0);
  EXPECT_EQ(Dump(Sector(0)),
            "41 CC EE EE 00 12 01 00 00 00 12 34 01 02 23 04 00 01 04 EE EE EE EE EE EE EE EE EE "
            "EE EE 3D 01");
  EXPECT_EQ(Sector(10), Scrambled("0E 07 00 4E 20 00 27 10 00 4C 4B 40 00 00 00 00 22 60 00 00 03 "
                                  "01 01 00 07 A1 20 00 00 00 48 B3"));
  EXPECT_EQ(Sector(11), Scrambled("00 00 00 00 00 00 00 0A 00 01 2C 00 0F FF 00 01 F4 00 02 EE 00 "
                                  "04 E2 00 0F A0 24 12 14 09 33 A0"));
  EXPECT_EQ(Sector(12), Bytes(48));
  EXPECT_EQ(Key(), kOurKey);
  EXPECT_EQ(Read(rec), -15);

  // Without steps, type 131 divides the purchase itself.
  rec = WithStep(WithStep(With(rec, &E::MeterType, 131), 2, 0), 1, 0.04F);
  rec.StepMode = 0;
  rec.OperMode = VORN_SALE;
  rec.CardVersion = 0x12345;
  ASSERT_EQ(Write(rec), 0);
  EXPECT_EQ(Dump(Sector(0)),
            "43 CC EE EE 00 12 01 00 00 00 12 34 12 34 AD E0 CC 00 02 EE EE EE EE EE EE EE EE EE "
            "EE EE FB 44");
  EXPECT_EQ(Sector(10), Scrambled("0E 07 00 4E 20 00 27 10 00 4C 4B 40 00 00 00 00 22 60 00 00 01 "
                                  "01 01 00 02 8B 0B 00 00 00 F9 0E"));
  EXPECT_EQ(Sector(11), Scrambled("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05 DC 00 00 00 00 "
                                  "00 00 00 00 00 24 12 14 09 83 A3"));

  ASSERT_EQ(Write(With(With(Electric(131), &E::StepMode, 2), &E::OperMode, 2)), 0);
  EXPECT_EQ(Dump(Sector(0), 16, 3), "C3 10 00");
}

TEST_F(SectorFormats, E130ReadsTheMetersAnswer) {
  Poke(Sector(12), 0,
       "12 90 78 56 34 12 00 00 09 C4 00 00 04 E2 00 00 00 00 00 00 00 81 00 00 00 00 00 00 00 00 "
       "00 00 00 24 12 14 00 00 00 00 00 00 00 00 00 00 E0 81");
  for (const auto& [type, letter, expected] :
       {std::tuple(130, "41", std::tuple(2.5, 1.25, 4)), {131, "43", {7.5, 3.75, 12}}}) {
    Poke(Sector(0), 0, letter);
    E rec = With(Electric(type), &E::Multiply, 3);
    ASSERT_EQ(Read(rec), 0);
    EXPECT_EQ(std::tuple(rec.Surplus, rec.UsedQty, rec.TotalDosage), expected);
    EXPECT_EQ(std::tuple(rec.MeterNo, rec.StatusBits, rec.ReadingDate),
              std::tuple(123456789012, 0x81, kDecember14));
    ExpectCodesWhenSpoilt(Sector(0), rec, {{0, -23}});
    ExpectCodesWhenSpoilt(Sector(12), rec, {{45, -15}});
  }

  Poke(Sector(12), 0,
       "1A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 "
       "00 00 00 24 12 14 00 00 00 00 00 00 00 00 00 00 6A 8C");
  E rec = With(Electric(131), &E::MeterNo, 77);
  ASSERT_EQ(Read(rec), 0);
  EXPECT_EQ(rec.MeterNo, 77);
}

TEST_F(SectorFormats, W219GivesEachMeterItsSectorsAndUnits) {
  ExpectACaseForEachTypeOfTheFormatOf(219, {219, 237, 238});
  std::array meters{Water(219, 1), Water(237, 2), Water(238, 3)};
  for (W& rec : meters) rec = With(With(Stepped(rec), &W::HoardQty, 50.5), &W::ParamVersion, 7);
  meters[1].WriteHeader = VORN_REISSUE;
  meters[2].WriteHeader = VORN_SALE;
  meters[2].StepMode = 2;
  Sector(0)[27] = 0b11'01'00'01;
  ASSERT_EQ(Write({.water = {&meters[0], &meters[1], &meters[2]}}), 0);
  EXPECT_EQ(Dump(Sector(0)),
            "EE EE FA 85 00 12 01 00 00 00 12 34 00 00 9F CD EE EE EE EE EE EE EE EE EE EE EE 3D "
            "11 00 13 22");
  EXPECT_EQ(Sector(1),
            Scrambled("32 07 00 4E 20 00 27 10 00 00 C5 44 00 00 00 01 01 00 00 64 00 0B B8 00 9F "
                      "F6 00 00 32 00 00 4B 00 00 7D 00 01 90 24 12 14 09 00 01 E2 08 BB FF"));
  EXPECT_EQ(Sector(4),
            Scrambled("32 07 00 07 D0 00 03 E8 00 00 13 BA 00 00 00 01 01 00 00 64 00 0B B8 00 9F "
                      "F6 00 01 F4 00 02 EE 00 04 E2 00 0F A0 24 12 14 09 00 00 30 34 54 05"));
  EXPECT_EQ(Sector(7),
            Scrambled("33 07 00 07 D0 00 03 E8 00 00 13 BA 00 00 00 01 01 00 00 0A 00 01 2C 00 0F "
                      "FF 00 01 F4 00 02 EE 00 04 E2 00 0F A0 24 12 14 09 00 00 30 34 E3 BA"));
  for (const size_t answer : {2, 5, 8}) EXPECT_EQ(Sector(answer), Bytes(48));

  ASSERT_EQ(Write(With(meters[1], &W::StepMode, 0)), 0);
  EXPECT_EQ(Dump(Sector(0), 2, 1) + " " + Dump(Sector(0), 27, 2), "F8 3D 00");
  EXPECT_EQ(Sector(4),
            Scrambled("30 07 00 07 D0 00 03 E8 00 00 13 BA 00 00 00 01 01 00 00 00 00 00 00 00 00 "
                      "00 00 05 DC 00 00 00 00 00 00 00 00 00 24 12 14 09 00 00 30 34 85 CF"));
}

TEST_F(SectorFormats, W219ReadsInEachTypesUnits) {
  const struct {
    int32_t type, slot;
    size_t sector;
    std::tuple<float, float, float> surplus_used_total;
  } cases[] = {{219, 1, 2, {0.5F, 1.2F, 1.7F}}, {237, 2, 5, {5, 12, 17}}, {238, 3, 8, {5, 7, 12}}};
  for (const auto& [type, slot, sector, expected] : cases) {
    W rec = Water(type, slot);
    EXPECT_EQ(Read(rec), -15);
    Poke(Sector(sector), 0,
         "12 90 78 56 34 12 00 00 01 F4 00 00 04 B0 00 00 00 00 00 00 00 00 81 24 12 14 00 00 00 "
         "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 98 BD");
    ASSERT_EQ(Read(rec), 0);
    EXPECT_EQ(std::tuple(rec.Surplus, rec.UsedQty, rec.TotalDosage), expected);
    EXPECT_EQ(std::tuple(rec.MeterNo, rec.StatusBits, rec.ReadingDate),
              std::tuple(123456789012, 0x81, kDecember14));
  }
  W rec = Water(219, 4);
  EXPECT_EQ(Read(rec), -63);
  Poke(Sector(2), 0,
       "1A 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 24 12 14 00 00 00 00 "
       "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 2F 8B");
  rec.Slot = 1;
  EXPECT_EQ(Read(rec), -7);
}

TEST_F(SectorFormats, ABadRecordOrListNeverReachesTheReader) {
  const std::pair<AnyRecord, int32_t> cases[] = {
      {With(Electric(131), &E::Multiply, 0), -7},
      {With(Electric(130), &E::StepDateTime, NAN), -7},
      {With(Electric(130), &E::BuyQty, 4'294'968), -33},
      {With(Electric(130), &E::HoardQty, 4'294'968), -33},
      {With(Electric(130), &E::UserNo, 1LL << 32), -34},
      {With(Electric(130), &E::AreaCode, 65536), -25},
      {With(Electric(130), &E::AlertLevel1, 16778), -38},
      {With(Electric(130), &E::AlertLevel2, -1), -39},
      {With(Electric(130), &E::CurrentLoad, 1 << 24), -45},
      {With(Stepped(Electric(130)), &E::Multiply, -1), -43},
      {With(Electric(130), &E::Price0, 16778), -128},
      {WithStep(Stepped(Electric(130)), 1, 0x1p24F), -129},
      {Water(219, 4), -63},
      {With(Water(219), &W::Amount, 4'294'968), -33},
      {With(Water(219), &W::HoardQty, INFINITY), -33},
      {With(Water(219), &W::AlertLevel1, 16778), -69},
      {With(Water(237), &W::AlertLevel2, 167773), -70},
      {With(Water(237), &W::Price0, 16778), -128},
      {WithStep(Stepped(Water(219)), 0, 1'677'722), -129},
  };
  for (const auto& test : cases) {
    EXPECT_EQ(Write(test.first), test.second) << "case " << &test - cases;
  }

  const W good = Water(219);
  const W bad = With(Water(219, 2), &W::Amount, -1);
  EXPECT_EQ(Write({.water = {&good, &bad}}), -33);
  EXPECT_EQ(Write({.water = {&good, &good}}), -63);
  EXPECT_TRUE(sim::Faults().steps.empty());
  EXPECT_EQ(Write(good, kMemory), -1);
}

TEST_F(SectorFormats, AGarbledHeaderIsNotWrittenBack) {
  // Each with a byte of sector 0 that it keeps as the card held it (see the tests above).
  const std::pair<AnyRecord, size_t> cases[] = {{Electric(130), 20}, {Water(219), 16}};
  for (const int reader : {3, 5, 6}) {
    for (const auto& [rec, kept] : cases) {
      const int32_t type = std::visit([](const auto& any) { return any.MeterType; }, rec);
      SCOPED_TRACE(testing::Message() << "reader " << reader << ", type " << type);
      UseReader(reader);
      sim::S50& s50 = sim::Slot().Insert<sim::S50>();
      for (auto& sector : s50.sectors) std::ranges::fill(sector.data, 0xEE);
      Poke(s50.sectors[0].data, 4, "00 00 00 00 00 00 00 00");
      const auto held = s50.sectors;

      GarbleNextRead(reader, cardlib::CardKind::kS50, kept);
      EXPECT_EQ(Write(rec), -1);
      EXPECT_TRUE(std::ranges::equal(s50.sectors, held, [](const auto& now, const auto& then) {
        return now.data == then.data && now.key_a == then.key_a && now.key_b == then.key_b;
      }));

      ASSERT_EQ(Write(rec), 0);
      EXPECT_EQ(s50.sectors[0].data[kept], 0xEE);
    }
  }
}

TEST_F(SectorFormats, AFailedWriteLeavesAKeyThatMatchesTheHeader) {
  sim::Faults().Inject(sim::Fault::kWriteIgnored, 0, "s50 write");
  EXPECT_EQ(Write(Electric(130)), -22);
  EXPECT_EQ(Key(), kFactoryKey);

  // This time the header has arrived.
  sim::Faults().Inject(sim::Fault::kReplyLost, 0, "s50 write");
  EXPECT_EQ(Write(Electric(130)), -1);
  EXPECT_EQ(Key(), kOurKey);

  sim::Faults().Inject(sim::Fault::kWriteIgnored, 1, "s50 write");
  EXPECT_EQ(Write(Electric(130)), -22);
  EXPECT_EQ(Write(Electric(130)), 0);
}

TEST_F(SectorFormats, OnlyAnErasedHeaderMeansTheFactoryKey) {
  std::ranges::fill(Sector(0), 0xFF);
  const E rec = With(With(Electric(130), &E::AreaCode, 0xFFFF), &E::CardType, 0xFF);
  EXPECT_EQ(Write(rec), 0);
  EXPECT_EQ(Write(rec), 0);
}

TEST_F(SectorFormats, TheHeaderIsReadWhereItsCheckSays) {
  Poke(Sector(0), 12, "01 02 07 01 02 03 04 05");
  EXPECT_EQ(ReadHeader(130), HeaderAnswer(0, 0x102, 7, 0x102030405));
  ASSERT_EQ(Write(Water(219)), 0);
  for (const int32_t answer : {-1, -2, -3, 1}) {
    sim::Outside().Script("QBQuenEMeter.ReadUserCard", answer);
    EXPECT_EQ(ReadHeader(219), kOurHeader) << answer;
    EXPECT_EQ(ReadOldHeader(), std::tuple(kOurHeader, 0)) << answer;
  }
}

TEST_F(SectorFormats, AReadingCardTellsWhoseMeterItRead) {
  Poke(Sector(4), 4, "01 02 07 01 02 03 04 05");
  Poke(Sector(2), 0, "12 34 56 78 90 12 00 00 09 C4 00 00 00 00 00 00 00 00 00 00 04 D2");
  W rec = With(Water(219), &W::TotalDosage, 9);
  ASSERT_EQ(Read_QB_CBCard(-5, &rec), 0);
  EXPECT_EQ(std::tuple(rec.AreaCode, rec.CardType, rec.UserNo, rec.MeterNo),
            std::tuple(0x102, 7, 0x102030405, 123456789012));
  EXPECT_EQ(std::tuple(rec.Amount, rec.TotalDosage, rec.Surplus, rec.UsedQty),
            std::tuple(0, 0, 2.5, 123.4F));
  Sector(2)[5] = 0x1A;
  EXPECT_EQ(Read_QB_CBCard(0, &rec), -7);
  sim::Slot().Pull();
  EXPECT_EQ(Read_QB_CBCard(0, &rec), -1);
}

}  // namespace
}  // namespace vorn::test
