// Which medium each meter type leads to, and whole sales on RF cards, sector cards and in the
// infrared exchange.
#include <functional>

#include "simulator/Scripted.h"
#include "simulator/cards/S50.h"
#include "simulator/cards/T5557.h"
#include "simulator/meters/CardMeters.h"
#include "simulator/meters/InfraredMeter.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using Media = CardLibrary;
using W = TWData;

constexpr int kUsbAndHidReaders[] = {3, 5, 6};

// Where a meter type's records go: a medium (a meter with the bytes sent), or another maker's
// library.
std::string ExpectedRoute(int32_t type) {
  const struct {
    int32_t first, last;
    const char* route;
  } routes[] = {
      {101, 101, "AT24C02"},
      {102, 105, "SLE4442"},
      {111, 111, "AT24C02"},
      {113, 114, "SLE4442"},
      {120, 121, "infrared 64"},
      {122, 124, "T5557"},
      {127, 129, "T5557"},
      {130, 131, "S50"},
      {132, 133, "QBQuenEMeter"},
      {134, 135, "InfraStepMeter"},
      {170, 170, "YHMeter"},
      {171, 172, "YHMeterInterFace"},
      {175, 175, "Project_dll"},
      {203, 209, "SLE4442"},
      {211, 211, "infrared 256"},
      {213, 218, "T5557"},
      {219, 219, "S50"},
      {221, 221, "WireLess_Meter"},
      {222, 222, "TimeCtrlInterFace"},
      {224, 224, "Project_dll"},
      {230, 230, "JD4442_InterFace"},
      {234, 234, "InfraStepMeter"},
      {235, 235, "WriteLessStepMeter"},
      {236, 236, "TimeCtrlInterFace"},
      {237, 238, "S50"},
      {250, 251, "HY_InterFace"},
      {301, 303, "AT24C02"},
      {311, 313, "SLE4442"},
      {320, 320, "infrared 256"},
  };
  for (const auto& [first, last, route] : routes) {
    if (type >= first && type <= last) return route;
  }
  return "";
}

AnyRecord OpeningOf(int32_t type) {
  if (type < 200) return Electric(type);
  if (type < 300) return Water(type);
  return Third(type);
}

// The first library that `work` calls.
std::string LibraryCalledBy(const std::function<void()>& work) {
  auto& calls = sim::Outside().calls;
  calls.clear();
  work();
  return calls.empty() ? "" : calls[0].function.substr(0, calls[0].function.find('.'));
}

// Tries an opening on each medium in turn.
std::string RouteOfWrite(const AnyRecord& rec) {
  sim::Slot().Pull();
  sim::InfraredMeter().length = 0;
  if (const std::string library = LibraryCalledBy([&] { Write(rec); }); !library.empty())
    return library;
  if (const size_t length = sim::InfraredMeter().length)
    return "infrared " + std::to_string(length);
  const auto takes = [&](const sim::Card& /*inserted*/) { return Write(rec) == 0; };
  if (takes(sim::Slot().Insert<sim::At24c02>())) return "AT24C02";
  if (takes(sim::Slot().Insert<sim::Sle4442>())) return "SLE4442";
  if (takes(sim::Slot().Insert<sim::T5557>())) return "T5557";
  return takes(sim::Slot().Insert<sim::S50>()) ? "S50" : "";
}

TEST_F(Media, EveryMeterTypeTakesItsOwnRoute) {
  UseReader(3);
  for (int32_t type = 100; type <= 330; ++type) {
    SCOPED_TRACE(type);
    AnyRecord rec = OpeningOf(type);
    const std::string route = RouteOfWrite(rec);
    EXPECT_EQ(route, ExpectedRoute(type));

    int32_t result = 0;
    const std::string library =
        LibraryCalledBy([&] { result = std::visit([](auto& one) { return Read(one); }, rec); });
    const int32_t unknown = type < 200 ? -11 : type == 201 || type == 202 ? -60 : -61;
    EXPECT_EQ(result == unknown, route.empty()) << result;
    if (!library.empty()) {
      EXPECT_EQ(library, route);
    } else if (!route.empty()) {
      EXPECT_EQ(ReadHeader(type), type == 218 ? HeaderAnswer(0, 0x12, 0x12, 0x1234) : kOurHeader);
    }
  }
}

// Opens an account, has the meter take it, reads the balance, and sells again.
void ExpectTwoSales(int32_t type, sim::CardMeter& meter, int32_t per_unit,
                    const std::function<bool()>& take) {
  ASSERT_EQ(OpenComm(kPort), 0);
  W rec = With(Water(type), &W::Amount, 50);
  ASSERT_EQ(Write(rec, 0), 0);
  meter.used = 20 * per_unit;
  meter.status = 5;
  ASSERT_TRUE(take());
  EXPECT_EQ(meter.total_bought, 50 * per_unit);

  EXPECT_EQ(ReadHeader(type, 0), kOurHeader);
  ASSERT_EQ(Read(rec, 0), 0);
  EXPECT_EQ(std::tuple(rec.Surplus, rec.UsedQty, rec.StatusBits, rec.ReadingDate),
            std::tuple(30, 20, 5, kDecember14));

  rec.WriteHeader = VORN_SALE;
  rec.Amount = 80.5F;
  ASSERT_EQ(Write(rec, 0), 0);
  ASSERT_TRUE(take());
  EXPECT_EQ(meter.total_bought, 805 * per_unit / 10);
  EXPECT_EQ(CloseComm(), 0);
}

TEST_F(Media, AnRfCardGoesToItsMeterAndBack) {
  for (const int reader : kUsbAndHidReaders) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    auto& card = sim::Slot().Insert<sim::T5557>();
    sim::RfWaterMeter meter;
    ExpectTwoSales(216, meter, 100, [&] { return meter.TakeCard(card.Data()); });
    EXPECT_TRUE(card.NeedsPassword());
    EXPECT_EQ(Dump(card.Password()), "12 91 AA 1F");

    card.Protect(Hex("01 02 03 04"));
    EXPECT_EQ(Write(Water(216)), -22);
  }
}

TEST_F(Media, Type218DerivesItsPasswordFromEightBytes) {
  UseReader(3);
  auto& card = sim::Slot().Insert<sim::T5557>();
  ASSERT_EQ(Write(With(Water(218), &W::UserNo, 1)), 0);
  ASSERT_EQ(Write(Water(218)), 0);
  EXPECT_EQ(Dump(card.Password()), "7B E2 26 80");
}

TEST_F(Media, AFailedOpeningLeavesAnRfCardUsable) {
  UseReader(3);
  sim::Slot().Insert<sim::T5557>();
  sim::Faults().Inject(sim::Fault::kWriteIgnored, 0, "t5557 write");
  EXPECT_EQ(Write(Water(216)), -22);
  EXPECT_EQ(Write(With(Water(216), &W::UserNo, 1)), 0);
}

TEST_F(Media, AnRfPasswordChangesWhenOnlyItsLastByteDiffers) {
  UseReader(3);
  auto& card = sim::Slot().Insert<sim::T5557>();
  card.Protect(Hex("01 02 03 04"));
  cardlib::TCard reader;
  reader.Open(kPort, cardlib::kFastBaud);
  EXPECT_EQ(reader.ChangePassword({1, 2, 3, 4}, {1, 2, 3, 5}, cardlib::CardKind::kT5557), 0);
  reader.Close(kPort);
  EXPECT_EQ(Dump(card.Password()), "01 02 03 05");
}

TEST_F(Media, ASectorCardGoesToItsMeterAndBack) {
  for (const int reader : kUsbAndHidReaders) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    auto& card = sim::Slot().Insert<sim::S50>();
    sim::SectorWaterMeter meter;
    ExpectTwoSales(219, meter, 1000, [&] { return meter.TakeCard(card); });

    card.SetKeyB(Hex("01 02 03"));
    EXPECT_EQ(Write(Water(219)), -1);
    EXPECT_EQ(Write(With(Water(219), &W::UserNo, 1)), -4);
  }
}

TEST_F(Media, AnInfraredMeterIsSoldToTwice) {
  for (const int reader : {2, 3, 5, 6}) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    Bytes& memory = sim::InfraredMeter().memory;
    std::ranges::fill(memory, 0);
    sim::WaterMeter meter;
    ExpectTwoSales(211, meter, 10, [&] { return meter.TakeRecord(Slice(memory, 48, 40)); });
    EXPECT_EQ(Dump(memory, 0, 11), "43 CC 00 12 00 01 34 12 00 00 00");
  }
  SaveKeys("[VornMeter]\nChallengeSeed=00");
  EXPECT_EQ(Write(Water(211)), -1);
}

TEST_F(Media, AMeterIsErasedInTheFormOfItsReader) {
  Bytes& memory = sim::InfraredMeter().memory;
  for (const auto& [reader, kind] : {std::pair(1, 3), {3, 2}}) {
    UseReader(reader);
    std::ranges::fill(memory, 0xEE);
    ASSERT_EQ(ClearCard(kPort, kind), 0);
    EXPECT_EQ(std::ranges::find(memory, 0xEE) - memory.begin(), 48);
  }
}

TEST_F(Media, APendingAreaCodeGoesIntoAMeter) {
  UseReader(3);
  Bytes& memory = sim::InfraredMeter().memory;
  Poke(memory, 0, "43 CC 00 12 00 01 34 12 00 00 00 00 EE");
  EXPECT_EQ(Write_Old_Card(kPort, 9, 1, 0x1235, 0x13, 1), -44);
  EXPECT_EQ(Write_Old_Card(kPort, 9, 1, 0x1235, 0x12, 1), -12);
  ASSERT_EQ(Write_Old_Card(kPort, 0x030201, 1, 0x1234, 0x12, 1), 0);
  EXPECT_EQ(Dump(memory, 11, 4), "01 EE 02 03");
  EXPECT_EQ(ReadOldHeader(), std::tuple(kOurHeader, 0x030201));

  // The other layout has no place for one. Here it is known by its check alone.
  Poke(memory, 0, "00 12 01 00 00 00 12 34 00 00 00 01 00 02 03 87");
  EXPECT_EQ(ReadOldHeader(), std::tuple(kOurHeader, 0));
  EXPECT_EQ(Write_Old_Card(kPort, 9, 1, 0x1234, 0x12, 1), -200);
}

TEST_F(Media, ContactlessCardsAreDetectedAndTakeNoPendingAreaCode) {
  UseReader(3);
  for (const int32_t type : {214, 219}) {
    if (type == 214) sim::Slot().Insert<sim::T5557>();
    if (type == 219) sim::Slot().Insert<sim::S50>();
    ASSERT_EQ(Write(Water(type)), 0);
    EXPECT_EQ(ReadHeader(0), kOurHeader);
    EXPECT_EQ(Write_Old_Card(kPort, 9, 1, 0x1234, 0x12, 1), 0);
    EXPECT_EQ(ReadOldHeader(), std::tuple(kOurHeader, 0));
  }
}

TEST_F(Media, TheReadModeCanRuleOutAMeter) {
  UseReader(3, "[系统参数]\n读卡模式=2");
  EXPECT_EQ(std::get<0>(ReadHeader(211)), -1);
  EXPECT_TRUE(sim::Faults().steps.empty());
}

}  // namespace
}  // namespace vorn::test
