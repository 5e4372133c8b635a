// From a host's request to the bytes on a card and back, through the real card library.
#include "control/Shell.h"
#include "simulator/SerialLine.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/cards/S50.h"
#include "simulator/cards/T5557.h"
#include "simulator/readers/MwicReader.h"
#include "tests/cardlib/Fixture.h"
#include "tests/control/Requests.h"

namespace vorn::test {
namespace {

using OwnCards = CardLibrary;

// The user-card mark, area 7, card type 1 and user 12345.
constexpr char kHeader[] = "0D 0D 07 00 01 39 30 00 00 00";

Bytes& InsertBlankCard() {
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=1\n");
  return sim::Slot().Insert<sim::Sle4442>().memory;
}

int WriteMeter(Notation notation, const Keys& meter, const Keys& card = {}) {
  return IdOf(control::WriteCard(CardRequest(notation, card, {meter})));
}

std::string ReadMeter(Notation notation, const Keys& meter) {
  return control::ReadCard(CardRequest(notation, {}, {meter}));
}

TEST_F(OwnCards, Electricity) {
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    Bytes& card = InsertBlankCard();
    ASSERT_EQ(WriteMeter(n, {{"iOpert", "1"}, {"TotalDosage", "100"}}), 1);
    EXPECT_EQ(Dump(card, 6, 14), kHeader + std::string(" 46 41 CC 00"));
    EXPECT_EQ(Pick(control::ReadCard_ID(CardRequest(n, {{"VendorID", "0"}, {"CardID", ""}})),
                   {"VendorID", "SysCode", "CardID"}),
              "1 7 001-0000012345");

    const Bytes opened = card;
    EXPECT_EQ(
        WriteMeter(n, {}, {{"CardID", "001-0000012346"}, {"CardVersion", "1"}, {"NewArea", "9"}}),
        -12);
    EXPECT_EQ(card, opened);

    ASSERT_EQ(WriteMeter(n, {}, {{"CardVersion", "1"}, {"NewArea", "9"}}), 1);
    EXPECT_EQ(Dump(card, 27, 2), "09 00");
    EXPECT_EQ(Dump(card, 208, 16), "14 00 0A 00 60 22 00 00 00 00 00 00 96 00 00 59");
    EXPECT_EQ(Pick(ReadMeter(n, {}), {"Runstats", "LastBuyQty"}), "1 150");

    // The meter has taken 150, used 40 and noticed a theft.
    Poke(card, 19, "5A 04");
    Poke(card, 224, "96 00 00 28 00 00 00 E4");
    EXPECT_EQ(
        Pick(ReadMeter(n, {}), {"Runstats", "TotalDosage", "Surplus", "LastBuyQty", "MetStatus"}),
        "0 150 110 0  窃电|||0||0||00|IC卡|1899-12-30");
    EXPECT_EQ(sim::MwicReader().open_handle, 0);
  }
}

// A read compares the card type too: a card that took such a sale would no longer be its owner's.
TEST_F(OwnCards, ALaterSaleGoesOnlyToACardOfItsCardType) {
  for (const int reader : {4, 3, 5}) {
    UseReader(reader);
    Bytes& card = InsertBlankCard();
    const Keys sale{{"TradeTimes", "2"}, {"TotalDosage", "150"}};
    ASSERT_EQ(WriteMeter(kJson, {{"iOpert", "1"}, {"TradeTimes", "1"}, {"TotalDosage", "100"}},
                         {{"CardID", "007-3000000123"}}),
              1);
    EXPECT_EQ(Dump(card, 6, 10), "0D 0D 07 00 07 7B 5E D0 B2 00");

    const Bytes opened = card;
    for (const Notation n : {kXml, kJson}) {
      for (const char* other : {"008-3000000123", "255-3000000123"}) {
        SCOPED_TRACE(testing::Message() << "reader " << reader << ' ' << n << ' ' << other);
        EXPECT_EQ(WriteMeter(n, sale, {{"CardID", other}}), -12);
        EXPECT_EQ(card, opened);
      }
    }
    ASSERT_EQ(WriteMeter(kJson, sale, {{"CardID", "007-3000000123"}}), 1);
    EXPECT_EQ(Dump(card, 220, 3), "96 00 00");
  }
}

TEST_F(OwnCards, Water) {
  const Keys meter{{"HeadID", "203"}, {"MetOrder", "2"}};
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    Bytes& card = InsertBlankCard();
    ASSERT_EQ(WriteMeter(n, Merged({{"iOpert", "1"}, {"TotalDosage", "100"}}, meter)), 1);
    ASSERT_EQ(WriteMeter(n, meter), 1);
    EXPECT_EQ(Dump(card, 6, 10), kHeader);
    EXPECT_EQ(Dump(card, 88, 6), "00 01 50 02 01 08");
    EXPECT_EQ(ValueIn(ReadMeter(n, meter), "Runstats"), "1");

    // On 14 December 2024 the meter has taken 150 and used 40, and its battery is low.
    Poke(card, 94, "18 C1 40 00 05 10 00 01 50 00 00 04 00 50");
    EXPECT_EQ(Pick(ReadMeter(n, meter), {"Runstats", "TotalDosage", "Surplus", "MetStatus"}),
              "0 150 110  电压低|||0||0||00|IC卡|2024-12-14");
  }
}

TEST_F(OwnCards, ThirdFamily) {
  const Keys meter{{"HeadID", "312"}, {"MetOrder", "2"}, {"iOpert", "1"}};
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    Bytes& card = InsertBlankCard();
    ASSERT_EQ(WriteMeter(n, meter), 1);
    EXPECT_EQ(Dump(card, 6, 10), kHeader);
    EXPECT_EQ(Dump(card, 64, 8), "00 00 00 00 CC 00 00 5A");
    EXPECT_EQ(ValueIn(ReadMeter(n, meter), "Runstats"), "1");

    // On 14 December 2024 the meter shows 123.4.
    Poke(card, 64, "18 C1 40 00 05 00 00 00 00 01 23 41 18 C0 10");
    EXPECT_EQ(Pick(ReadMeter(n, meter), {"Runstats", "TotalDosage", "MetStatus"}),
              "0 123.4 正常|||0||0||00|IC卡|2024-12-14");
  }
}

TEST_F(OwnCards, ABoundUserIsReadBack) {
  UseReader(3);
  sim::Slot().Insert<sim::S50>();
  for (const int64_t user : {4'294'967'295LL, 12345LL}) {
    EXPECT_EQ(control::BindUser(user), 0);
    EXPECT_EQ(control::GetBindUser(), user);
  }
}

// A serial port can be open once only, and the writes open it themselves.
TEST_F(OwnCards, ASaleThroughASerialReader) {
  UseReader(0);
  const Bytes& card = InsertBlankCard();
  ASSERT_EQ(WriteMeter(kXml, {{"iOpert", "1"}, {"TotalDosage", "100"}}), 1);
  ASSERT_EQ(WriteMeter(kXml, {}, {{"CardVersion", "1"}, {"NewArea", "9"}}), 1);
  EXPECT_EQ(Dump(card, 27, 2), "09 00");
  EXPECT_EQ(Dump(card, 220, 3), "96 00 00");
  EXPECT_FALSE(sim::SerialLines()[1].open);
}

// A card in the field whose maker kept its own bytes where the user-card marker goes.
TEST_F(OwnCards, ACardWithoutTheMarkerTakesANewAreaCode) {
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=1\n");
  auto& card = sim::Slot().Insert<sim::Sle4442>();
  ASSERT_EQ(WriteMeter(kJson, {{"iOpert", "1"}, {"TotalDosage", "100"}}), 1);
  Poke(card.memory, 6, "81 15");
  card.maker_bytes_protected = true;
  ASSERT_EQ(WriteMeter(kJson, {}, {{"CardVersion", "1"}, {"NewArea", "9"}}), 1);
  EXPECT_EQ(Dump(card.memory, 27, 2), "09 00");
  EXPECT_EQ(Dump(card.memory, 220, 3), "96 00 00");
}

// After -1 a cashier would try again, and the third wrong code locks the card.
TEST_F(OwnCards, ACodeThatTheCardRefusesIsReportedAsSuch) {
  for (const int reader : {0, 4}) {
    for (const char* new_area : {"0", "9"}) {
      SCOPED_TRACE(testing::Message() << "reader " << reader << ", new area " << new_area);
      UseReader(reader);
      SaveKeys();
      InsertBlankCard();
      ASSERT_EQ(WriteMeter(kJson, {{"iOpert", "1"}, {"TotalDosage", "100"}}), 1);

      SaveKeys("[VornMeter]\nPasswordSeed=01");
      EXPECT_EQ(WriteMeter(kJson, {}, {{"CardVersion", "1"}, {"NewArea", new_area}}), -4);
      EXPECT_EQ(sim::Slot().Find<sim::Sle4442>()->wrong_codes, 1);
    }
  }
}

std::string IdentityOfTheCard() {
  return Pick(control::ReadCard_ID(CardRequest(kJson, {{"CardID", ""}, {"SysCode", ""}})),
              {"SysCode", "CardID"});
}

// The T5557 formats keep no card type, and type 218 its area code in its place: the card type that
// opened an account must not refuse its later sales.
TEST_F(OwnCards, ACardWithoutACardTypeSellsWithTheCardIdThatOpenedIt) {
  struct Case {
    const char* type;
    const char* area;
    const char* identity;  // ReadCard_ID, for user 12345
  };
  const std::vector<Case> cases{
      {"122", "7", "7 001-0000012345"},      {"123", "7", "7 001-0000012345"},
      {"124", "7", "7 001-0000012345"},      {"127", "7", "7 001-0000012345"},
      {"128", "7", "7 001-0000012345"},      {"129", "7", "7 001-0000012345"},
      {"213", "7", "7 001-0000074565"},      {"214", "7", "7 001-0000012345"},
      {"215", "7", "7 001-0000012345"},      {"216", "7", "7 001-0000012345"},
      {"217", "7", "7 001-0000012345"},      {"218", "7", "7 007-0000012345"},
      {"218", "1234", "1234 001-0000012345"}};
  InsertBlankCard();
  for (const int reader : {3, 5}) {
    UseReader(reader);
    for (const Case& c : cases) {
      for (const char* card_type : {"001", "002"}) {
        SCOPED_TRACE(testing::Message() << "reader " << reader << ", type " << c.type << ", area "
                                        << c.area << ", " << card_type);
        const auto& card = sim::Slot().Insert<sim::T5557>().memory;
        const Keys meter{{"HeadID", c.type}};
        const auto identity = [&](const char* user) {
          return Keys{{"SysCode", c.area}, {"CardID", std::string(card_type) + '-' + user}};
        };
        ASSERT_EQ(WriteMeter(kJson, Merged({{"iOpert", "1"}, {"TradeTimes", "1"}}, meter),
                             identity("0000012345")),
                  1);
        EXPECT_EQ(WriteMeter(kJson, meter, identity("0000012345")), 1);
        EXPECT_NE(IdOf(control::ReadCard(CardRequest(kJson, identity("0000012345"), {meter}))),
                  -12);

        const auto sold = card;
        EXPECT_EQ(WriteMeter(kJson, meter, identity("0000012346")), -12);
        EXPECT_EQ(card, sold);
        EXPECT_EQ(IdOf(control::ReadCard(CardRequest(kJson, identity("0000012346"), {meter}))),
                  -12);

        // A host that knows only what the card tells can sell to it: type 213 aside, whose decimal
        // digits read as hexadecimal where its type is not named.
        const std::string found = IdentityOfTheCard();
        EXPECT_EQ(found, c.identity);
        if (std::string_view(c.type) != "213") {
          const size_t blank = found.find(' ');
          EXPECT_EQ(WriteMeter(
                        kJson, meter,
                        {{"SysCode", found.substr(0, blank)}, {"CardID", found.substr(blank + 1)}}),
                    1);
        }
      }
    }
  }
}

// Its high byte is the letter that marks another layout of these cards.
TEST_F(OwnCards, ATypeTwoEighteenUserThatLooksLikeALetter) {
  InsertBlankCard();
  for (const int reader : {3, 5}) {
    UseReader(reader);
    for (const char* card_id : {"001-0004259841", "001-0004587521"}) {
      SCOPED_TRACE(testing::Message() << "reader " << reader << ", " << card_id);
      sim::Slot().Insert<sim::T5557>();
      const Keys meter{{"HeadID", "218"}};
      const Keys card{{"CardID", card_id}};
      ASSERT_EQ(WriteMeter(kJson, Merged({{"iOpert", "1"}, {"TradeTimes", "1"}}, meter), card), 1);
      EXPECT_EQ(WriteMeter(kJson, meter, card), 1);
      EXPECT_EQ(IdOf(control::ReadCard(CardRequest(kJson, card, {meter}))), 1);
      EXPECT_EQ(IdentityOfTheCard(), "7 007-" + std::string(card_id).substr(4));
    }
  }
}

// These cards keep 24 bits of the user number: a larger one would open another customer's account.
TEST_F(OwnCards, AUserNumberThatTheCardCannotHoldOpensNoAccount) {
  InsertBlankCard();
  for (const int reader : {3, 5}) {
    UseReader(reader);
    for (const char* type : {"101", "102"}) {
      SCOPED_TRACE(testing::Message() << "reader " << reader << ", type " << type);
      const Bytes& card = std::string_view(type) == "101"
                              ? sim::Slot().Insert<sim::At24c02>().memory
                              : sim::Slot().Insert<sim::Sle4442>().memory;
      const auto with = [type](const char* operation) {
        return Keys{{"HeadID", type}, {"iOpert", operation}, {"TradeTimes", "1"}};
      };
      const auto expect_refused = [&](const char* operation) {
        const Bytes before = card;
        for (const char* card_id : {"001-0016777217", "001-3000000123"}) {
          EXPECT_EQ(WriteMeter(kJson, with(operation), {{"CardID", card_id}}), -34)
              << operation << ' ' << card_id;
          EXPECT_EQ(card, before);
        }
      };
      expect_refused("1");
      ASSERT_EQ(WriteMeter(kJson, with("1"), {{"CardID", "001-0016777215"}}), 1);
      EXPECT_EQ(IdentityOfTheCard(), "7 001-0016777215");
      expect_refused("3");
      expect_refused("4");

      // A card opened for the low bits alone, before such numbers were refused, still sells.
      ASSERT_EQ(WriteMeter(kJson, with("1"), {{"CardID", "001-0000000001"}}), 1);
      EXPECT_EQ(WriteMeter(kJson, {{"HeadID", type}, {"TradeTimes", "2"}},
                           {{"CardID", "001-0016777217"}}),
                1);
    }
  }
}

template <class Card>
void ExpectOnlyTheOwnerBuys(std::initializer_list<const char*> meter_types) {
  for (const char* type : meter_types) {
    SCOPED_TRACE(type);
    sim::Slot().Insert<Card>();
    EXPECT_EQ(WriteMeter(kJson, {{"HeadID", type}, {"iOpert", "1"}}), 1);
    EXPECT_EQ(WriteMeter(kJson, {{"HeadID", type}}, {{"CardID", "001-0000012346"}}), -12);
    EXPECT_EQ(WriteMeter(kJson, {{"HeadID", type}}, {{"CardID", "001-0000012345"}}), 1);
  }
}

// The formats keep the owner in forms of their own.
TEST_F(OwnCards, OnlyTheOwnerBuysOnAnyMedium) {
  UseReader(3);
  InsertBlankCard();
  ExpectOnlyTheOwnerBuys<sim::At24c02>({"101", "111"});
  ExpectOnlyTheOwnerBuys<sim::Sle4442>({"102", "104", "203"});
  ExpectOnlyTheOwnerBuys<sim::T5557>({"122", "123", "128", "213", "214", "215", "216", "218"});
  ExpectOnlyTheOwnerBuys<sim::S50>({"237"});
}

}  // namespace
}  // namespace vorn::test
