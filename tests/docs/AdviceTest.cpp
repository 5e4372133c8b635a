// What docs/Selling.md and docs/ResultCodes.md tell a cashier, played on simulated cards: how a
// read tells a refused sale from one that arrived, how an SLE4442 counts its tries, and the codes
// that the guide gives for cards and requests that are not as they should be.
#include <functional>

#include "control/Shell.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/cards/T5557.h"
#include "simulator/meters/CardMeters.h"
#include "tests/cardlib/Fixture.h"
#include "tests/control/Requests.h"

namespace vorn::test {
namespace {

using Advice = CardLibrary;

// The keys of the system in service are the sample's; another counter has another PasswordSeed.
constexpr char kKeysInService[] = "";
constexpr char kOtherKeys[] = "[VornMeter]\nPasswordSeed=01\n";

sim::Sle4442& InsertBlankCard() {
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=1\n");
  return sim::Slot().Insert<sim::Sle4442>();
}

// The purchase that makes `count` in all, `total` ever bought.
Keys Purchase(const char* type, int count, int total, const char* operation = "2") {
  return {{"HeadID", type},
          {"iOpert", operation},
          {"TradeTimes", std::to_string(count)},
          {"TotalDosage", std::to_string(total)}};
}

int WriteUnder(const char* keys, const Keys& meter) {
  SaveKeys(keys);
  return IdOf(control::WriteCard(CardRequest(kJson, {}, {meter})));
}

std::string ReadValues(const Keys& meter, std::initializer_list<const char*> names) {
  return Pick(control::ReadCard(CardRequest(kJson, {}, {meter})), names);
}

void TakeElectricity(Bytes& card) { ASSERT_TRUE(sim::ElectricMeter().TakeCard(card)); }
void TakeWater(Bytes& card) { ASSERT_TRUE(sim::WaterMeter().TakeCard(card)); }

// A sale takes the meter's readings off the card, and a refused one leaves them. Once they are
// gone, a read answers with the request's own count.
TEST_F(Advice, ARefusedSaleShowsOnlyInTheRunState) {
  const struct {
    const char* type;
    void (*meter_takes)(Bytes& card);
  } cases[] = {{"103", TakeElectricity}, {"203", TakeWater}};
  for (const auto& [type, meter_takes] : cases) {
    SCOPED_TRACE(type);
    Bytes& card = InsertBlankCard().memory;
    ASSERT_EQ(WriteUnder(kKeysInService, Purchase(type, 1, 10, "1")), 1);
    meter_takes(card);
    EXPECT_EQ(ReadValues(Purchase(type, 1, 10), {"Runstats"}), "0");

    EXPECT_EQ(WriteUnder(kOtherKeys, Purchase(type, 2, 60)), -4);
    EXPECT_EQ(ReadValues(Purchase(type, 2, 60), {"Runstats", "TotalDosage"}), "2 10");
    ASSERT_EQ(WriteUnder(kKeysInService, Purchase(type, 2, 60)), 1);
    EXPECT_EQ(ReadValues(Purchase(type, 2, 60), {"Runstats"}), "1");

    EXPECT_EQ(WriteUnder(kOtherKeys, Purchase(type, 3, 80)), -4);
    EXPECT_EQ(ReadValues(Purchase(type, 3, 80), {"Runstats", "TradeTimes"}), "1 3");
  }
}

// Keys that are right for the other cards are wrong for a card opened under others, and an opening
// of a blank card proves no key.
TEST_F(Advice, AKeyIsProvedBySellingToACardOfTheSystemInService) {
  const struct {
    int reader;
    int refused;
  } cases[] = {{0, -4}, {4, -4}, {3, -1}, {5, -22}};
  for (const auto& [reader, refused] : cases) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    const sim::Sle4442& blank = InsertBlankCard();
    EXPECT_EQ(WriteUnder(kOtherKeys, Purchase("203", 1, 10, "1")), 1);
    EXPECT_EQ(blank.wrong_codes, 0);

    const sim::Sle4442& spare = InsertBlankCard();
    ASSERT_EQ(WriteUnder(kKeysInService, Purchase("203", 1, 10, "1")), 1);
    EXPECT_EQ(WriteUnder(kOtherKeys, Purchase("203", 2, 60)), refused);
    EXPECT_EQ(spare.tries_left, 2);
    EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60)), 1);
    EXPECT_EQ(spare.tries_left, 3);
  }
}

TEST_F(Advice, TheCodesOfResultCodesMd) {
  const Keys sale = Purchase("103", 3, 150);
  const auto opened_card = [] {
    InsertBlankCard();
    ASSERT_EQ(WriteUnder(kKeysInService, Purchase("103", 1, 100, "1")), 1);
  };
  const struct {
    const char* what;
    std::function<void()> set_up;
    std::function<std::string()> call;
    int code;
  } cases[] = {
      {"a blank SLE4442", [] { InsertBlankCard(); },
       [] { return control::ReadCard_ID(R"({"VendorID": 1})"); }, -1},
      {"no card", [] { sim::Slot().Pull(); },
       [] { return control::ReadCard_ID(R"({"VendorID": 1})"); }, -1},
      {"a blank AT24C02", [] { sim::Slot().Insert<sim::At24c02>(); },
       [&] { return control::ReadCard(CardRequest(kJson, {}, {sale})); }, -5},
      {"a malformed PasswordSeed", opened_card,
       [&] {
         SaveKeys("[VornMeter]\nPasswordSeed=6G\n");
         return control::WriteCard(CardRequest(kJson, {}, {sale}));
       },
       -7},
      {"a HeadID of no meter type", opened_card,
       [] {
         return control::WriteCard(CardRequest(kJson, {}, {{{"HeadID", "150"}}}));
       },
       -1},
      {"a CurrentLoad of 0 for type 103", [] { InsertBlankCard(); },
       [] {
         return control::WriteCard(
             CardRequest(kJson, {}, {{{"iOpert", "1"}, {"CurrentLoad", "0"}}}));
       },
       -45},
  };
  for (const auto& [what, set_up, call, code] : cases) {
    SCOPED_TRACE(what);
    SaveKeys(kKeysInService);
    set_up();
    EXPECT_EQ(IdOf(call()), code);
    if (const auto* card = sim::Slot().Find<sim::Sle4442>()) {
      EXPECT_EQ(card->wrong_codes, 0);
    }
  }
}

// Letters end a group of optional values, and what follows counts as 0: no tariff at all.
TEST_F(Advice, ATariffWithLettersInItsModeIsNoTariff) {
  UseReader(3);
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=1\n");
  const Keys opening = Purchase("216", 1, 10, "1");
  const Keys tariff{{"StepCycle", "0"},   {"Price1", "2"},
                    {"Price2", "3"},      {"Price3", "4"},
                    {"Price4", "5"},      {"Amount1", "10"},
                    {"Amount2", "20"},    {"Amount3", "30"},
                    {"Amount4", "40"},    {"StepDateTime", "2025-01-01"},
                    {"ParamVersion", "1"}};
  const auto card_after = [&](const Keys& meter) {
    sim::T5557& tag = sim::Slot().Insert<sim::T5557>();
    EXPECT_EQ(WriteUnder(kKeysInService, meter), 1);
    return Dump(tag.Data());
  };
  const std::string without_tariff = card_after(opening);
  EXPECT_NE(card_after(Merged({{"MeterMode", "1"}}, Merged(tariff, opening))), without_tariff);
  EXPECT_EQ(card_after(Merged({{"MeterMode", "x"}, {"Metermode", "1"}}, Merged(tariff, opening))),
            without_tariff);
}

}  // namespace
}  // namespace vorn::test
