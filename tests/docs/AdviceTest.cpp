// What docs/Selling.md and docs/ResultCodes.md tell a cashier, played on simulated cards: how a
// read tells a refused sale from one that arrived, how an SLE4442 counts its tries, and the codes
// that the guide gives for cards and requests that are not as they should be.
#include <functional>

#include "control/Shell.h"
#include "simulator/Machine.h"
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
// of a blank card proves no key. Every reader answers a refused code with -4.
TEST_F(Advice, AKeyIsProvedBySellingToACardOfTheSystemInService) {
  for (const int reader : {0, 4, 3, 5}) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    const sim::Sle4442& blank = InsertBlankCard();
    EXPECT_EQ(WriteUnder(kOtherKeys, Purchase("203", 1, 10, "1")), 1);
    EXPECT_EQ(blank.wrong_codes, 0);

    const sim::Sle4442& spare = InsertBlankCard();
    ASSERT_EQ(WriteUnder(kKeysInService, Purchase("203", 1, 10, "1")), 1);
    EXPECT_EQ(WriteUnder(kOtherKeys, Purchase("203", 2, 60)), -4);
    EXPECT_EQ(spare.tries_left, 2);
    EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60)), 1);
    EXPECT_EQ(spare.tries_left, 3);
  }
}

// A card that another office opened refuses this counter's code. An opening, a re-opening or a
// replacement of it here presents this counter's code again, and the third refusal locks it for
// every key; left alone, it still serves its own office, and the customer's account goes on a new
// card here.
TEST_F(Advice, ACardRefusedInASaleGetsNoOtherWriteAtThisCounter) {
  constexpr int refused = -4;
  for (const int reader : {0, 4, 3, 5}) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    for (const char* operation : {"1", "4", "3"}) {
      SCOPED_TRACE(operation);
      const sim::Sle4442& card = InsertBlankCard();
      ASSERT_EQ(WriteUnder(kOtherKeys, Purchase("203", 1, 10, "1")), 1);
      ASSERT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60)), refused);
      EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60, operation)), refused);
      EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60, operation)), refused);
      EXPECT_EQ(card.tries_left, 0);
      EXPECT_EQ(WriteUnder(kOtherKeys, Purchase("203", 2, 60)), refused);
    }

    const sim::Sle4442& old_card = InsertBlankCard();
    ASSERT_EQ(WriteUnder(kOtherKeys, Purchase("203", 1, 10, "1")), 1);
    ASSERT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60)), refused);
    EXPECT_EQ(old_card.tries_left, 2);
    EXPECT_EQ(WriteUnder(kOtherKeys, Purchase("203", 2, 60)), 1);
    EXPECT_EQ(old_card.tries_left, 3);

    const sim::Sle4442& new_card = InsertBlankCard();
    EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60, "3")), 1);
    EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 3, 80)), 1);
    EXPECT_EQ(new_card.wrong_codes, 0);
  }
}

// An erase gives the card the chip maker's code and then its bytes. Cut off between the two, it
// leaves the old header under that code: on the readers that tell a refused code, the repeat is
// refused, and going on locks the card; on the others the repeat erases it.
TEST_F(Advice, AnEraseCutOffAfterItsCodeIsRepeatedOnceAndNoMore) {
  const struct {
    int reader;
    const char* code_step;
    int repeated;
  } cases[] = {{0, "change code", -4}, {1, "change code", -4}, {2, "change code", -4},
               {4, "wsc_4442", -4},    {3, "change code", 0},  {5, "change code", 0},
               {6, "change code", 0}};
  for (const auto& [reader, code_step, repeated] : cases) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    const sim::Sle4442& card = InsertBlankCard();
    ASSERT_EQ(WriteUnder(kKeysInService, Purchase("203", 1, 10, "1")), 1);
    sim::Faults().Inject(sim::Fault::kReplyLost, 0, code_step);
    EXPECT_LT(ClearCard(kPort, VORN_SLE4442), 0);
    EXPECT_EQ(Dump(card.code), "FF FF FF");
    EXPECT_NE(card.memory[8], 0xFF);

    EXPECT_EQ(ClearCard(kPort, VORN_SLE4442), repeated);
    if (repeated == 0) {
      EXPECT_EQ(card.tries_left, 3);
      EXPECT_EQ(Dump(Slice(card.memory, 8, 8)), "FF FF FF FF FF FF FF FF");
      continue;
    }
    EXPECT_EQ(card.tries_left, 2);
    EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60)), -4);
    EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 1, 10, "1")), -4);
    EXPECT_EQ(card.tries_left, 0);
  }
}

// On reader type 4 a card that moved before its code, or a code whose answer was lost, also gives
// -4, with every try kept: a card of this counter reads as before and takes the repeated sale.
TEST_F(Advice, OnReaderType4AMovedCardGivesMinus4AndKeepsItsTries) {
  for (const sim::Fault fault : {sim::Fault::kCardPulled, sim::Fault::kReplyLost}) {
    SCOPED_TRACE(static_cast<int>(fault));
    const sim::Sle4442& card = InsertBlankCard();
    ASSERT_EQ(WriteUnder(kKeysInService, Purchase("203", 1, 10, "1")), 1);
    sim::Faults().Inject(fault, 0, "csc_4442");
    EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60)), -4);
    sim::Slot().PutBack();
    EXPECT_EQ(card.tries_left, 3);
    EXPECT_EQ(IdOf(control::ReadCard_ID(R"({"VendorID": 1})")), 1);
    EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60)), 1);
    EXPECT_EQ(card.wrong_codes, 0);
  }
}

// A second sale before the meter took the first takes its place on the card. Where the card
// carries the total, the meter gets both; type 102 carries the purchase, 3 bytes at 209, and a read
// right after its opening does not show that the meter has not taken it.
TEST_F(Advice, ASecondSaleBeforeTheMeterLosesTheFirstOnlyWhereTheCardCarriesThePurchase) {
  const struct {
    const char* type;
    std::function<int32_t(Bytes& card)> meter_gets;
  } cases[] = {
      {"103",
       [](Bytes& card) {
         sim::ElectricMeter meter;
         return meter.TakeCard(card) ? meter.total_bought : -1;
       }},
      {"203",
       [](Bytes& card) {
         sim::WaterMeter meter;
         return meter.TakeCard(card) ? meter.total_bought / 10 : -1;
       }},
      {"102", [](Bytes& card) { return card[209] + 256 * card[210] + 65536 * card[211]; }},
  };
  for (const auto& [type, meter_gets] : cases) {
    SCOPED_TRACE(type);
    Bytes& card = InsertBlankCard().memory;
    ASSERT_EQ(
        WriteUnder(kKeysInService, Merged({{"LastBuyQty", "10"}}, Purchase(type, 1, 10, "1"))), 1);
    EXPECT_EQ(ReadValues(Purchase(type, 1, 10), {"Runstats"}),
              std::string(type) == "102" ? "0" : "1");
    ASSERT_EQ(WriteUnder(kKeysInService, Merged({{"LastBuyQty", "50"}}, Purchase(type, 2, 60))), 1);
    EXPECT_EQ(ReadValues(Purchase(type, 2, 60), {"Runstats"}), "1");
    EXPECT_EQ(meter_gets(card), std::string(type) == "102" ? 50 : 60);
  }
}

// The raw read presents no code, and answers a blank SLE4442 with the chip maker's bytes.
TEST_F(Advice, TheRawReadTellsABlankSle4442FromNoCard) {
  for (int reader = 0; reader <= 6; ++reader) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    const sim::Sle4442& blank = InsertBlankCard();
    std::array<uint8_t, 2048> buffer{};
    EXPECT_EQ(ReadCard(kPort, VORN_SLE4442, 0, 32, buffer.data()), 0);
    EXPECT_EQ(Dump(Slice(buffer, 0, 21)),
              "A2 13 10 91 FF FF 81 15 FF FF FF FF FF FF FF FF FF FF FF FF FF");
    EXPECT_EQ(blank.wrong_codes, 0);
    sim::Slot().Pull();
    EXPECT_EQ(ReadCard(kPort, VORN_SLE4442, 0, 32, buffer.data()), -1);
  }
}

// A clock card over a customer's card reads as a card of no one; a replacement puts the account
// back. An operator card on an SLE4442 is refused by every call that would erase it.
TEST_F(Advice, CardsThatAreNoLongerTheCustomers) {
  InsertBlankCard();
  ASSERT_EQ(WriteUnder(kKeysInService, Purchase("203", 1, 10, "1")), 1);
  ASSERT_EQ(IdOf(control::WriteFunctionCard(
                FunctionRequest(kJson, {{"CardFunc", "4"}, {"HeadID", "203"}}))),
            1);
  EXPECT_EQ(Pick(control::ReadCard_ID(R"({"VendorID": 1})"), {"Result", "CardID", "SysCode"}),
            "1 000-0000000000 7");
  EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60)), -12);
  EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 2, 60, "3")), 1);
  EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 3, 80)), 1);

  const sim::Sle4442& operator_card = InsertBlankCard();
  ASSERT_EQ(WriteOPCard(kPort, VORN_SLE4442, 12, "secret"), 0);
  const Bytes issued = operator_card.memory;
  EXPECT_EQ(ClearCard(kPort, VORN_SLE4442), -95);
  EXPECT_EQ(WriteNewAreaCode(kPort, 203, 5), -95);
  EXPECT_EQ(Writecard_Check(kPort, 203, 7, 0), -95);
  EXPECT_EQ(WriteUnder(kKeysInService, Purchase("203", 1, 10, "1")), -95);
  EXPECT_EQ(operator_card.memory, issued);
  sim::Slot().Insert<sim::At24c02>();
  ASSERT_EQ(WriteOPCard(kPort, VORN_AT24C02, 12, "secret"), 0);
  EXPECT_EQ(ClearCard(kPort, VORN_AT24C02), 0);
}

// These are answered at once, before any reader is opened, and without a box for the cashier.
TEST_F(Advice, RequestsRefusedAtOnce) {
  const std::string sale = CardRequest(kJson, {});
  const std::string function = FunctionRequest(kJson, {});
  const struct {
    std::string (*method)(std::string_view);
    std::string request;
  } cases[] = {
      {control::WriteFunctionCard, FunctionRequest(kXml, {{"VendorID", kAbsent}})},
      {control::WriteCard, "<!DOCTYPE CardInfo>" + CardRequest(kXml, {})},
      {control::ReadCard, "<!DOCTYPE CardInfo>" + CardRequest(kXml, {})},
      {control::WriteFunctionCard, "<!DOCTYPE CardFunction>" + FunctionRequest(kXml, {})},
      {control::WriteCard, InsertedAfter(sale, "{", R"("Remark": 1e999, )")},
      {control::ReadCard, InsertedAfter(sale, "\"MetOrder\":1", R"(, "Remark": -1e400)")},
      {control::WriteFunctionCard, InsertedAfter(function, "{", R"("Remark": 1e999, )")},
  };
  InsertBlankCard();
  for (const auto& [method, request] : cases) {
    SCOPED_TRACE(request);
    sim::Faults().steps.clear();
    EXPECT_EQ(IdOf(method(request)), -1000);
    EXPECT_EQ(sim::Faults().steps, std::vector<std::string>{});
  }
  EXPECT_EQ(sim::Machine().dialogs, std::vector<std::string>{});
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
