// Meter-reading cards: written at the office, filled by meters, counted and read.
#include <gmock/gmock.h>

#include <functional>
#include <tuple>

#include "common/Date.h"
#include "simulator/meters/CardMeters.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using testing::ElementsAre;

class History : public CardLibrary {
 protected:
  static Bytes& NewReadingCard(int32_t meter_type, size_t size = 256) {
    Bytes& card = sim::Slot().Insert<sim::At24c02>(size).memory;
    EXPECT_EQ(Writecard_CBData(kPort, meter_type, 0x12), 0);
    return card;
  }

  template <class Meter, class Record>
  static Meter Install(const Record& opening, int32_t used) {
    Meter meter;
    meter.used = used;
    auto& user_card = sim::Slot().Insert<sim::Sle4442>();
    EXPECT_EQ(Write(opening), 0);
    EXPECT_TRUE(meter.TakeCard(user_card.memory));
    return meter;
  }

  TEData e{};
  TWData w{};
  TOData o = With(TOData{}, &TOData::AreaCode, 0x12);
};

TEST_F(History, ATechnicianVisitsTwoElectricMeters) {
  const auto first = Install<sim::ElectricMeter>(Electric(103), 37);
  const auto second = Install<sim::ElectricMeter>(With(Electric(103), &TEData::UserNo, 77), 520);
  Bytes& card = NewReadingCard(103);
  EXPECT_EQ(ReadE16CardTimes(kPort), 0);
  ASSERT_TRUE(first.LeaveRecord(card) && second.LeaveRecord(card));

  EXPECT_EQ(ReadE16CardTimes(kPort), 2);
  ASSERT_EQ(ReadE16Card(kPort, 1, &e), 0);
  EXPECT_EQ(std::tie(e.AreaCode, e.UserNo, e.Surplus), std::tuple(0x12, 0x1234, 463));
  ASSERT_EQ(ReadE16Card(kPort, 2, &e), 0);
  EXPECT_EQ(std::tie(e.UserNo, e.TotalDosage, e.Surplus), std::tuple(77, 500, -20));
  EXPECT_EQ(ReadE16Card(kPort, 3, &e), -77);
}

TEST_F(History, ATechnicianVisitsAWaterMeter) {
  const auto meter = Install<sim::WaterMeter>(Water(203), 230);
  Bytes& card = NewReadingCard(203);
  ASSERT_TRUE(meter.LeaveRecord(card));

  EXPECT_EQ(ReadW16CardTimes(kPort), 1);
  ASSERT_EQ(ReadW16Card(kPort, 1, &w), 0);
  EXPECT_EQ(std::tie(w.UserNo, w.Slot, w.TotalDosage, w.UsedQty),
            std::tuple(0x1234, 1, 123.4F, 23));
  EXPECT_EQ(FormatDate(w.ReadingDate), "2024-12-14");
}

TEST_F(History, ElectricLayoutA) {
  Bytes& card = NewReadingCard(101);
  EXPECT_EQ(ReadE16CardTimes(kPort), 0);
  Poke(card, 143, "02");
  Poke(card, 144, "12 563412 81 07 A08601 02 E803");
  ASSERT_EQ(ReadE16Card(kPort, 2, &e), 0);
  EXPECT_EQ(std::tie(e.AreaCode, e.UserNo, e.StatusBits, e.TradeTimes, e.TotalDosage, e.CardType,
                     e.Surplus),
            std::tuple(0x12, 0x123456, 0x81, 7, 100000, 2, 1000));

  card[32] = 0x59;  // Only counting looks at this.
  EXPECT_EQ(ReadE16CardTimes(kPort), -76);
  EXPECT_EQ(ReadE16Card(kPort, 2, &e), 0);
  card[142] = 0;
  EXPECT_EQ(ReadE16Card(kPort, 2, &e), -76);
}

TEST_F(History, ElectricLayoutsBAndC) {
  Bytes& b = NewReadingCard(102);
  b[8] = 1;
  Poke(b, 128, "02 0504030201 81 A08601 905F01");
  EXPECT_EQ(ReadE16CardTimes(kPort), 1);
  ASSERT_EQ(ReadE16Card(kPort, 1, &e), 0);
  EXPECT_EQ(std::tie(e.CardType, e.UserNo, e.StatusBits, e.TradeTimes, e.TotalDosage, e.UsedQty,
                     e.Surplus),
            std::tuple(2, 0x0102030405, 0x81, 0xA0, 100000, 90000, 10000));

  Poke(NewReadingCard(103), 0,
       "3412 03 0504030201 42 9401 0A01 6022 00 A08601 905F01 0000 0201 03 04 55AA01");
  ASSERT_EQ(ReadE16Card(kPort, 1, &e), 0);
  EXPECT_EQ(std::tie(e.AreaCode, e.CardType, e.StatusBits, e.ModeBits, e.AlertLevel1, e.AlertLevel2,
                     e.CurrentLoad),
            std::tuple(0x1234, 3, 0x42, 0x80, 0x114, 0x10A, 8800));
  EXPECT_EQ(std::tie(e.ReturnWord1, e.ReturnByte1, e.ReturnByte2), std::tuple(0x102, 3, 4));
}

TEST_F(History, TheWaterRecordIsCheckedByTheNibbleAfterItsDate) {
  Bytes& card = NewReadingCard(203);
  card[62] = 2;
  Poke(card, 64, "3412 03 0504030201 18C1400000 4D 52 01 0012345 0002342");
  ASSERT_EQ(ReadW16Card(kPort, 2, &w), 0);
  EXPECT_EQ(std::tie(w.AreaCode, w.CardType, w.UserNo, w.StatusBits, w.AlertLevel1, w.AlertLevel2,
                     w.Slot),
            std::tuple(0x1234, 3, 0x0102030405, 0x4D, 25, 10, 3));
  EXPECT_EQ(std::tie(w.Amount, w.TotalDosage, w.UsedQty), std::tuple(1234.5F, 1234.5F, 234.2F));
  EXPECT_FLOAT_EQ(w.Surplus, 1000.3F);

  Poke(card, 72, "18C0000000");
  EXPECT_EQ(ReadW16Card(kPort, 2, &w), -64);
  Poke(card, 77, "4E");
  EXPECT_EQ(ReadW16Card(kPort, 2, &w), -74);
}

TEST_F(History, ThirdFamilyLayoutA) {
  Bytes& card = NewReadingCard(301, 2048);
  EXPECT_EQ(ReadO16CardTimes(kPort), 0);
  card[72] = 0x48;
  Poke(card, 576, "12 02 563412 F4 0000 18C140 00 012345 90");
  Poke(card, 608, "00001100 00002200 00003300 00004400 00005500 00006600 00007700 99999900");
  EXPECT_EQ(ReadO16CardTimes(kPort), 2);
  ASSERT_EQ(ReadO16Card(kPort, 2, &o), 0);
  EXPECT_EQ(std::tie(o.CardType, o.UserNo, o.Slot, o.Reading, o.Status),
            std::tuple(2, 0x123456, 5, 1234.5F, 9));
  EXPECT_EQ(FormatDate(o.ReadingDate), "2024-12-14");
  EXPECT_THAT(o.PeriodQty,
              ElementsAre(1.1F, 2.2F, 3.3F, 4.4F, 5.5F, 6.6F, 7.7F, 99999.9F, -1, -1, -1, -1));

  EXPECT_EQ(ReadO16Card(kPort, 1, &o), -44);
  card[72] = 0x3F;
  EXPECT_EQ(ReadO16CardTimes(kPort), -75);
  card[73] = 0;
  EXPECT_EQ(ReadO16CardTimes(kPort), -76);
}

TEST_F(History, ThirdFamilyLayoutB) {
  Bytes& card = NewReadingCard(311);
  Poke(card, 0, "1200 02 0504030201 18C140 0000 95 0000 12345670 00000000 00001100");
  card[62] = 1;
  ASSERT_EQ(ReadO16Card(kPort, 1, &o), 0);
  EXPECT_EQ(std::tie(o.CardType, o.UserNo, o.Slot, o.Reading, o.Status),
            std::tuple(2, 0x0102030405, 6, 123456.7F, 9));
  EXPECT_EQ(std::tie(o.PeriodQty[0], o.PeriodQty[10], o.PeriodQty[11]), std::tuple(1.1F, -1, -1));
  EXPECT_NE(o.PeriodQty[9], -1);
}

TEST_F(History, ACountBeyondTheCardIsNotFollowed) {
  const auto electric = [&](int index) { return ReadE16Card(kPort, index, &e); };
  const auto water = [&](int index) { return ReadW16Card(kPort, index, &w); };
  const auto third = [&](int index) { return ReadO16Card(kPort, index, &o); };
  const struct {
    int32_t type;
    size_t count_at;
    std::function<int32_t(int)> read;
    int last;
    int32_t blank_record;
  } cases[] = {{101, 143, electric, 8, 0}, {102, 8, electric, 8, 0},  {103, 30, electric, 8, 0},
               {203, 62, water, 4, -64},   {301, 72, third, 24, -44}, {311, 62, third, 32, -44}};
  for (const auto& [type, count_at, read, last, blank_record] : cases) {
    SCOPED_TRACE(type);
    NewReadingCard(type, 2048)[count_at] = 0xFF;
    EXPECT_EQ(read(0), -79);
    EXPECT_EQ(read(last), blank_record);
    EXPECT_EQ(read(last + 1), -78);
    EXPECT_EQ(read(INT32_MAX), -77);
  }
}

TEST_F(History, OtherCardsHaveNone) {
  EXPECT_EQ(ReadE16CardTimes(kPort), -1);
  EXPECT_EQ(ReadW16CardTimes(kPort), -1);
  o.AreaCode = 0;
  EXPECT_EQ(ReadO16Card(kPort, 0, &o), -25);

  sim::Slot().Insert<sim::At24c02>();
  EXPECT_EQ(ReadE16CardTimes(kPort), -76);
  EXPECT_EQ(ReadO16CardTimes(kPort), -76);
  EXPECT_EQ(ReadW16CardTimes(kPort), 0);
  EXPECT_EQ(ReadW16Card(kPort, 1, &w), 0);
  EXPECT_EQ(w.UserNo, 0);
}

}  // namespace
}  // namespace vorn::test
