// What every user card goes through: port modes, detection, the security code and the read-back.
#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "simulator/Machine.h"
#include "simulator/cards/T5557.h"
#include "simulator/meters/CardMeters.h"
#include "simulator/readers/MwicReader.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using cardlib::CardImage;
using sim::Fault;
using sim::Faults;
using Roads = CardLibrary;

// Derived from the header of the fixture's user.
constexpr std::string_view kUsersCode = "03 04 25";

sim::Sle4442& NewCard() { return sim::Slot().Insert<sim::Sle4442>(); }

// A fault at the `skipped`-th step of that name after the call begins, on one reader.
struct FaultAt {
  const char* step;
  size_t skipped;
  Fault fault;
};

testing::Message Where(int reader, const FaultAt& at) {
  return testing::Message() << "reader " << reader << ", " << at.step << " " << at.skipped
                            << ", fault " << static_cast<int>(at.fault);
}

TPubData AnyCard() {
  return {.MeterType = 0, .AreaCode = 1, .CardType = 0, .Reserved12 = {}, .UserNo = 0};
}

TEST_F(Roads, TheSecurityCodeFollowsTheHeader) {
  auto& card = NewCard();
  card.maker_bytes_protected = true;
  ASSERT_EQ(Write(Electric(103)), 0);
  EXPECT_EQ(Dump(card.code), kUsersCode);

  Faults().steps.clear();
  ASSERT_EQ(Write(With(Electric(103), &TEData::OperMode, VORN_SALE)), 0);
  EXPECT_EQ(Faults().steps,
            (std::vector<std::string>{"srd_4442", "csc_4442", "swr_4442", "srd_4442"}));
  EXPECT_EQ(card.wrong_codes, 0);
  EXPECT_EQ(sim::MwicReader().open_handle, 0);
  EXPECT_EQ(sim::Machine().com_scopes, 0);
}

TEST_F(Roads, KeysComeFromTheFileAndABadOneTouchesNothing) {
  auto& card = NewCard();
  SaveKeys("[VornMeter]\nPasswordSeed=1");
  EXPECT_EQ(Write(Electric(103)), -7);
  EXPECT_TRUE(Faults().steps.empty());

  SaveKeys("[VornMeter]\nPasswordSeed=01");
  ASSERT_EQ(Write(Electric(103)), 0);
  EXPECT_EQ(Dump(card.code), "89 12 1B");

  sim::Machine().locked_files = {"C:\\Host\\CardKeys.ini"};
  EXPECT_EQ(Write_Old_Card(kPort, 5, 1, 0x1234, 0x12, 0), -31);
  EXPECT_EQ(card.wrong_codes, 0);
}

// A key that the file does not hold is refused as a malformed one is, before a code is presented:
// none derived from other keys uses up one of the card's tries. So is a key given twice, whichever
// copy comes first. A pending area code reads the card first, to know whose it is.
TEST_F(Roads, AKeyThatTheFileDoesNotHoldTouchesNothing) {
  auto& card = NewCard();
  ASSERT_EQ(Write(Electric(103)), 0);
  const Bytes opened = card.memory;
  const struct {
    const char* name;
    std::function<int32_t()> call;
    int32_t refused;
    std::vector<std::string> steps;
  } calls[] = {
      {"sale", [] { return Write(With(Electric(103), &TEData::OperMode, VORN_SALE)); }, -7, {}},
      {"pending area code",
       [] { return Write_Old_Card(kPort, 5, 1, 0x1234, 0x12, 0); },
       -31,
       {"srd_4442"}},
      {"check card", [] { return Writecard_Check(kPort, 103, 0x12, 1); }, -31, {}},
  };
  for (const auto& [key, other] : {std::pair{"PasswordSeed", "01"},
                                   {"ChallengeConstant", "CARDVORN"},
                                   {"YhOpeningBytes", "414243"}}) {
    const std::string malformed = std::string("[VornMeter]\n") + key + "=\n";
    for (const auto& [how, file] : WaysToRefuse("VornMeter", key, other)) {
      for (const auto& [name, call, refused, steps] : calls) {
        SCOPED_TRACE(testing::Message() << name << " with " << key << ' ' << how);
        SaveKeys(malformed);
        EXPECT_EQ(call(), refused);
        SaveKeyFile(file);
        Faults().steps.clear();
        EXPECT_EQ(call(), refused);
        EXPECT_EQ(Faults().steps, steps);
        EXPECT_EQ(Dump(card.memory), Dump(opened));
        EXPECT_EQ(std::pair(card.tries_left, card.wrong_codes), std::pair(3, 0));
      }
    }
  }
  SaveKeys();
  EXPECT_EQ(Write(With(Electric(103), &TEData::OperMode, VORN_SALE)), 0);
  EXPECT_EQ(Dump(card.code), kUsersCode);
}

TEST_F(Roads, ASaleThatDidNotReachTheCardIsNoSuccess) {
  NewCard();
  ASSERT_EQ(Write(Water(203)), 0);
  Faults().Inject(Fault::kWriteIgnored, 0, "swr_4442");
  EXPECT_EQ(Write(With(Water(203), &TWData::Amount, 200)), -22);

  sim::Slot().Insert<sim::At24c02>();
  Faults().Inject(Fault::kWriteIgnored, 0, "swr_24c02");
  EXPECT_EQ(Write(Electric(101)), -22);

  // The third meter's sale lies in bytes 16 to 19, far from the header.
  UseReader(3);
  sim::Slot().Insert<sim::T5557>();
  ASSERT_EQ(Write(Water(214, 3)), 0);
  Faults().Inject(Fault::kWriteIgnored, 0, "t5557 write");
  EXPECT_EQ(Write(With(Water(214, 3), &TWData::Amount, 20)), -22);
}

TEST_F(Roads, AFailedOpeningLeavesACodeThatMatchesTheHeader) {
  const struct {
    Fault fault;
    const char* step;
    int32_t result;
    std::string_view code;
    int wrong_codes;
  } cases[] = {
      {Fault::kWriteIgnored, "swr_4442", -22, "FF FF FF", 0},  // Changed back.
      {Fault::kReplyLost, "swr_4442", -1, kUsersCode, 0},      // The new header did arrive.
      {Fault::kWriteIgnored, "wsc_4442", -4, "FF FF FF", 1},   // The new code is not tried again.
      {Fault::kReplyLost, "csc_4442", -4, "FF FF FF", 0},
  };
  for (const auto& [fault, step, result, code, wrong_codes] : cases) {
    SCOPED_TRACE(step);
    const auto& card = NewCard();
    Faults().Inject(fault, 0, step);
    EXPECT_EQ(Write(Electric(103)), result);
    EXPECT_EQ(Dump(card.code), code);
    EXPECT_EQ(card.wrong_codes, wrong_codes);
  }
}

// Each write with a security code is made twice on a card that was opened with the sample keys:
// first with those, and then, mostly changed a little, with another seed.
struct CodedWrite {
  const char* name;
  std::function<int32_t(int n)> call;
  bool through_mwic_only = false;
};

int32_t WithOpenedReader(const std::function<int32_t()>& work) {
  EXPECT_EQ(OpenComm(kPort), 0);
  const int32_t result = work();
  CloseComm();
  return result;
}

// Every reader gets -4, which tells the host to check its keys, and not -1, after which it would
// try again until the card locks. The USB and HID readers do not tell a refused code, but the card
// shows it, also where it holds the bytes already.
TEST_F(Roads, ACodeThatTheCardRefusesIsPresentedOnceAndReportedAsSuch) {
  const auto sale = [](int n) {
    return With(With(Electric(103), &TEData::BuyQty, 100 + n), &TEData::OperMode, VORN_SALE);
  };
  const CodedWrite writes[] = {
      {"sale", [&](int n) { return Write(sale(n)); }},
      {"sale with port 0",
       [&](int n) { return WithOpenedReader([&] { return Write(sale(n), VORN_PORT_OPENED); }); }},
      // The other readers have a card in memory there.
      {"sale with port -1", [&](int n) { return Write(sale(n), kMemory); }, true},
      {"pending area code", [](int n) { return Write_Old_Card(kPort, 5 + n, 1, 0x1234, 0x12, 0); }},
      {"new area code", [](int n) { return WriteNewAreaCode(kPort, 103, 5 + n); }},
      {"check card", [](int n) { return Writecard_Check(kPort, 103, 7, n); }},
      // Another password would change the header, and with it the code.
      {"operator card", [](int /*n*/) { return WriteOPCard(kPort, 1, 7, "123456"); }},
  };
  for (const int reader : {0, 1, 2, 3, 4, 5, 6}) {
    for (const auto& [name, call, through_mwic_only] : writes) {
      if (through_mwic_only && reader != 4) continue;
      SCOPED_TRACE(testing::Message() << name << " on reader " << reader);
      UseReader(reader);
      SaveKeys();
      const auto& card = NewCard();
      ASSERT_EQ(Write(Electric(103)), 0);
      ASSERT_EQ(call(0), 0);

      SaveKeys("[VornMeter]\nPasswordSeed=01");
      EXPECT_EQ(call(1), -4);
      EXPECT_EQ(card.wrong_codes, 1);
    }
  }
}

// Written again, an opening changes no byte: the card shows whether it takes the code by a byte
// that it holds for a moment otherwise.
TEST_F(Roads, AnOpeningWrittenAgainStandsOnlyUnderTheCardsCode) {
  for (const int reader : {0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    auto& card = NewCard();
    card.maker_bytes_protected = true;
    ASSERT_EQ(Write(Electric(103)), 0);
    const Bytes opened = card.memory;
    card.tries_left = 2;
    EXPECT_EQ(Write(Electric(103)), 0);
    EXPECT_EQ(card.tries_left, 3);
    EXPECT_EQ(card.memory, opened);

    // Given another code elsewhere.
    card.code = {0xC8, 0xFF, 0xFF};
    EXPECT_EQ(Write(Electric(103)), -4);
    EXPECT_EQ(card.tries_left, 2);
    EXPECT_EQ(card.memory, opened);
  }
}

// Pulled out after the byte by which it showed that it took the code, and before the rest, a card
// keeps that byte. It is none of bytes 8 to 15, from which the code is derived, so the card still
// takes the code that its header gives: the next sale stands, where a -4 would tell the host to
// write nothing more to the card.
TEST_F(Roads, ACardPulledAfterShowingItTookTheCodeKeepsAHeaderThatGivesItsCode) {
  for (const int reader : {3, 5, 6}) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    const auto& card = NewCard();
    ASSERT_EQ(Write(Electric(103)), 0);
    const Bytes opened = card.memory;
    Faults().Inject(Fault::kCardPulled, 1, "memory write");
    EXPECT_EQ(Write(Electric(103)), -1);
    sim::Slot().PutBack();
    EXPECT_EQ(Dump(card.memory, 8, 8), Dump(opened, 8, 8));

    EXPECT_EQ(Write(With(Electric(103), &TEData::OperMode, VORN_SALE)), 0);
    EXPECT_EQ(Dump(card.code), kUsersCode);
    EXPECT_EQ(card.wrong_codes, 0);
  }
}

// A code refused counts on the card. A fault in an exchange that presents or changes it is a
// failure, which the host may repeat, and no refusal, after which it would set a good card aside.
// A write that gives the card another header changes its code first.
TEST_F(Roads, AFaultAtTheCodesExchangeIsNoRefusal) {
  const CardImage users_code{0x03, 0x04, 0x25};
  const CardImage other_code{1, 2, 3};
  const CardImage bytes{0x80, 0x81};
  const struct {
    const char* name;
    std::function<int32_t()> call;
    std::set<int32_t> refusals;
  } calls[] = {
      {"sale", [] { return Write(With(Electric(103), &TEData::OperMode, VORN_SALE)); }, {-4}},
      {"new area code", [] { return WriteNewAreaCode(kPort, 103, 5); }, {-4}},
      {"opening of another account",
       [] { return Write(With(Electric(103), &TEData::UserNo, 0x4321)); },
       {-4}},
      {"erase", [] { return ClearCard(kPort, VORN_SLE4442); }, {-4}},
      {"setting card", [] { return Writecard_Check(kPort, 103, 0x12, 1); }, {-4}},
      {"raw write",
       [&] { return WriteCard(kPort, VORN_SLE4442, 32, 2, bytes.data(), users_code.data()); },
       {-2, -3}},
      {"change of code",
       [&] { return ChangePsw(kPort, users_code.data(), other_code.data()); },
       {-2, -3}},
  };
  for (const int reader : {0, 1, 2, 3, 5, 6}) {
    for (const auto& [name, call, refusals] : calls) {
      for (const char* step : {"present code", "change code"}) {
        for (const Fault fault : {Fault::kCardPulled, Fault::kReplyCut, Fault::kReplyGarbled,
                                  Fault::kReplyLost, Fault::kWriteIgnored}) {
          SCOPED_TRACE(testing::Message() << name << " on reader " << reader << ", " << step
                                          << " fault " << static_cast<int>(fault));
          UseReader(reader);
          const auto& card = NewCard();
          Faults() = {};
          ASSERT_EQ(Write(Electric(103)), 0);
          Faults().Inject(fault, 0, step);
          const int32_t result = call();
          sim::Slot().PutBack();
          EXPECT_TRUE(!refusals.contains(result) || card.wrong_codes > 0) << result;
        }
      }
    }
  }
}

// The chip maker's bytes may be protected, and a write of no byte changes none: nothing can show
// whether the card took the code, which is no refusal.
TEST_F(Roads, ARawWriteThatNoByteCanShowIsNoRefusal) {
  const CardImage users_code{0x03, 0x04, 0x25};
  for (const int reader : {3, 5, 6}) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    auto& card = NewCard();
    card.maker_bytes_protected = true;
    ASSERT_EQ(Write(Electric(103)), 0);
    const Bytes opened = card.memory;
    CardImage makers{};
    CopyBytes(Slice(opened, 0, 8), makers);
    EXPECT_EQ(WriteCard(kPort, VORN_SLE4442, 0, 8, makers.data(), users_code.data()), 0);
    EXPECT_EQ(WriteCard(kPort, VORN_SLE4442, 32, 0, makers.data(), users_code.data()), 0);
    EXPECT_EQ(card.memory, opened);
    EXPECT_EQ(card.tries_left, 3);
    // Nothing to write is not presented: a wrong code would cost a try that a 0 could not tell.
    const CardImage wrong_code{0x03, 0x04, 0x26};
    EXPECT_EQ(WriteCard(kPort, VORN_SLE4442, 32, 0, makers.data(), wrong_code.data()), 0);
    EXPECT_EQ(card.tries_left, 3);
  }
}

// Written again, an opening changes no byte, so the card shows that it takes the code by a byte
// that it is given for a moment otherwise: one that the opening gives its value whatever the card
// held. Cut after that byte, the card keeps it, and the opening made again, as the guide says,
// leaves the card as a clean one does.
TEST_F(Roads, AnOpeningCutAfterTheByteThatShowsItsCodeIsPutRightByItsRepeat) {
  const FaultAt cases[] = {
      // The read-back of that byte follows the five reads of the card.
      {"memory read", 5, Fault::kCardPulled},    {"memory read", 5, Fault::kReplyLost},
      {"memory read", 5, Fault::kReplyCut},      {"memory read", 5, Fault::kReplyGarbled},
      {"memory write", 1, Fault::kWriteIgnored}, {"memory write", 1, Fault::kCardPulled},
  };
  for (const int reader : {3, 5, 6}) {
    for (const FaultAt& at : cases) {
      SCOPED_TRACE(Where(reader, at));
      const auto& [step, skipped, fault] = at;
      UseReader(reader);
      const auto& card = NewCard();
      ASSERT_EQ(Write(Water(203)), 0);
      const Bytes opened = card.memory;
      Faults().Inject(fault, skipped, step);
      EXPECT_NE(Write(Water(203)), 0);
      sim::Slot().PutBack();
      Faults() = {};
      EXPECT_EQ(Write(Water(203)), 0);
      EXPECT_EQ(Dump(card.memory), Dump(opened));
      EXPECT_EQ(card.wrong_codes, 0);
    }
  }
}

// The chip maker may have protected its first eight bytes, and kept its own 81 15 where an
// opening puts the user-card marker. A write stands when the card still reads as what was written.
TEST_F(Roads, ACardWhoseMakerKeptItsFirstBytesTakesWhatItCanReadBack) {
  const auto opened = [](const AnyRecord& opening) {
    auto& card = NewCard();
    card.maker_bytes_protected = true;
    return std::pair<sim::Sle4442&, int32_t>{card, Write(opening)};
  };
  const auto type_of = [](const AnyRecord& rec) {
    return std::visit([](const auto& r) { return r.MeterType; }, rec);
  };

  // The E102 mark lies among those bytes, and every E102 read would refuse the card.
  EXPECT_EQ(opened(Electric(102)).second, -22);

  for (const AnyRecord& opening :
       {AnyRecord{Electric(103)}, AnyRecord{Water(203)}, AnyRecord{Third(311)}}) {
    const int32_t type = type_of(opening);
    SCOPED_TRACE(type);
    auto [card, result] = opened(opening);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(Dump(card.memory, 0, 8), "A2 13 10 91 FF FF 81 15");
    EXPECT_EQ(ReadHeader(type), kOurHeader);
    EXPECT_EQ(ReadHeader(0), kOurHeader);
    EXPECT_EQ(std::get<0>(ReadOldHeader()), kOurHeader);
  }

  // The meter takes it, the record reads, and the next sale stands.
  auto& electric = opened(Electric(103)).first;
  sim::ElectricMeter meter;
  meter.used = 120;
  ASSERT_TRUE(meter.TakeCard(electric.memory));
  TEData read = With(Electric(103), &TEData::OperMode, VORN_SALE);
  ASSERT_EQ(Read(read), 0);
  EXPECT_EQ(std::tuple(read.TotalDosage, read.UsedQty), std::tuple(500, 120));
  EXPECT_EQ(Write(With(Electric(103), &TEData::OperMode, VORN_SALE)), 0);

  auto& water = opened(Water(203)).first;
  sim::WaterMeter water_meter;
  ASSERT_TRUE(water_meter.TakeCard(water.memory));
  TWData water_read = Water(203);
  EXPECT_EQ(Read(water_read), 0);
  EXPECT_EQ(Write(With(Water(203), &TWData::WriteHeader, 0)), 0);

  // Nor can such a card become an operator card.
  opened(Electric(103));
  EXPECT_EQ(WriteOPCard(kPort, VORN_SLE4442, 7, "secret"), -22);
}

// Cards in the field whose bytes 6-7 never took the user-card marker.
TEST_F(Roads, AFieldCardWithoutTheMarkerTakesItsWritesAndIsErased) {
  const std::pair<AnyRecord, AnyRecord> cards[] = {
      {Electric(103), With(Electric(103), &TEData::OperMode, VORN_SALE)},
      {Water(203), With(Water(203), &TWData::WriteHeader, 0)},
      {Third(311), Third(311)},
  };
  const std::pair<std::string, std::function<int32_t(const AnyRecord&)>> writes[] = {
      {"new area code", [](const AnyRecord&) { return WriteNewAreaCode(kPort, 103, 0x0677); }},
      {"pending area code",
       [](const AnyRecord&) { return Write_Old_Card(kPort, 0x0677, 1, 0x1234, 0x12, 0); }},
      {"same user", [](const AnyRecord& sale) { return Write(sale); }},
  };
  for (const auto& [opening, sale] : cards) {
    for (const auto& [name, write] : writes) {
      SCOPED_TRACE(name);
      auto& card = NewCard();
      ASSERT_EQ(Write(opening), 0);
      Poke(card.memory, 6, "81 15");
      card.maker_bytes_protected = true;
      EXPECT_EQ(write(sale), 0);
      if (name != "same user") {
        EXPECT_EQ(Dump(card.memory, 27, 2), "77 06");
      }
      EXPECT_EQ(ReadHeader(0), kOurHeader);
    }
  }

  auto& card = NewCard();
  ASSERT_EQ(Write(Electric(103)), 0);
  Poke(card.memory, 6, "81 15");
  card.maker_bytes_protected = true;
  EXPECT_EQ(ClearCard(kPort, VORN_SLE4442), 0);
  EXPECT_EQ(Dump(card.code), "FF FF FF");
  EXPECT_TRUE(std::ranges::all_of(Slice(card.memory, 8, 13), [](uint8_t b) { return b == 0xFF; }));
  EXPECT_TRUE(
      std::ranges::all_of(Slice(card.memory, 27, 228), [](uint8_t b) { return b == 0xFF; }));

  // One that still reads as issued is not erased.
  auto& issued = NewCard();
  ASSERT_EQ(Write(Electric(103)), 0);
  issued.maker_bytes_protected = true;
  EXPECT_EQ(ClearCard(kPort, VORN_SLE4442), -22);
  EXPECT_EQ(Dump(issued.memory, 6, 2), "0D 0D");

  // Nor is an opening that moves the card to E102, whose mark would not take.
  auto& moved = NewCard();
  ASSERT_EQ(Write(Electric(103)), 0);
  moved.maker_bytes_protected = true;
  EXPECT_EQ(Write(Electric(102)), -22);
}

TEST_F(Roads, MetersShareACardUnlessOneWouldUndoAnother) {
  const auto& card = NewCard();
  const TEData electric = Electric(103);
  const TWData first = Water(203, 1);
  const TWData other_users = With(Water(203, 3), &TWData::UserNo, 7);
  ASSERT_EQ(Write({&electric, {&first, nullptr, nullptr, &other_users}}), 0);
  EXPECT_EQ(Dump(card.memory, 11, 2), "34 12");  // The first record brings the header.
  EXPECT_EQ(Dump(card.memory, 220, 2) + Dump(card.memory, 32, 3) + Dump(card.memory, 144, 3),
            "F4 0100 01 2300 01 23");

  const Bytes before = card.memory;
  const TWData over_the_electricity = Water(203, 4);
  const TWData on_another_medium = Water(213);
  EXPECT_EQ(Write({&electric, {&over_the_electricity}}), -63);
  EXPECT_EQ(Write({nullptr, {&first, &first}}), -63);
  EXPECT_EQ(Write({&electric, {&on_another_medium}}), -61);
  EXPECT_EQ(card.memory, before);
}

TEST_F(Roads, RecordsWithoutAFormatAreRefused) {
  sim::Slot().Insert<sim::At24c02>();
  EXPECT_EQ(Write(cardlib::RecordList{}), -121);
  EXPECT_EQ(Write(Electric(126)), -28);
  EXPECT_EQ(Write(With(Electric(126), &TEData::OperMode, VORN_SALE)), -32);
  EXPECT_EQ(Write(With(Water(201), &TWData::WriteHeader, 0)), -60);
  EXPECT_EQ(Write(With(Water(299), &TWData::WriteHeader, 0)), -61);
  EXPECT_EQ(Write(Third(310)), -60);

  Faults().steps.clear();
  const auto read = [](auto rec) { return Read(rec); };
  EXPECT_EQ(read(Electric(0)), -8);
  EXPECT_EQ(read(With(Electric(103), &TEData::UserNo, 0)), -9);
  EXPECT_EQ(read(With(Electric(102), &TEData::TradeTimes, 0)), -10);
  EXPECT_EQ(read(With(Electric(104), &TEData::Multiply, 0)), -43);
  EXPECT_EQ(read(Electric(203)), -11);
  EXPECT_EQ(read(Water(202)), -60);
  EXPECT_EQ(read(Water(103)), -61);
  EXPECT_EQ(read(With(Water(203), &TWData::CardType, 0)), -62);
  EXPECT_EQ(read(Third(301, 7)), -63);
  EXPECT_EQ(read(With(Third(301), &TOData::AreaCode, 0)), -25);
  EXPECT_TRUE(Faults().steps.empty());
}

TEST_F(Roads, TheMediumIsDetectedByItsMarks) {
  const std::pair<size_t, const char*> marks[] = {
      {6, "0D 0D"}, {4, "46 5A"}, {16, "46 42"}, {29, "FA 85"}, {29, "F5 85"}};
  for (const auto& [address, mark] : marks) {
    Bytes& card = NewCard().memory;
    Poke(card, 8, "01 02 03 04 05 06 07 08");
    TPubData pub = AnyCard();
    EXPECT_EQ(ReadPubData(kPort, &pub, 0), -1);
    Poke(card, address, mark);
    ASSERT_EQ(ReadPubData(kPort, &pub, 0), 0) << mark;
    EXPECT_EQ(std::tuple(pub.AreaCode, pub.CardType, pub.UserNo),
              std::tuple(0x201, 3, 0x807060504));
  }

  Bytes& card = sim::Slot().Insert<sim::At24c02>().memory;
  TPubData pub = AnyCard();
  EXPECT_EQ(ReadPubData(kPort, &pub, 0), -5);
  ASSERT_EQ(Write(Third(301)), 0);
  card[7] = 0x77;
  ASSERT_EQ(ReadPubData(kPort, &pub, 0), 0);
  EXPECT_EQ(std::tuple(pub.AreaCode, pub.CardType, pub.UserNo), std::tuple(0x77, 1, 0x1234));
  pub.MeterType = 301;
  ASSERT_EQ(ReadPubData(kPort, &pub, 0), 0);
  EXPECT_EQ(pub.AreaCode, 0x12);
  pub.MeterType = 170;
  EXPECT_EQ(ReadPubData(kPort, &pub, 0), -6);
  pub.AreaCode = 0;
  EXPECT_EQ(ReadPubData(kPort, &pub, 0), -25);
}

TEST_F(Roads, AnOperatorCardIsNoUserCard) {
  auto& card = NewCard();
  Poke(card.memory, 6, "0E 0E");
  const Bytes before = card.memory;
  TPubData pub = With(AnyCard(), &TPubData::MeterType, 103);
  EXPECT_EQ(ReadPubData(kPort, &pub, 0), -95);
  EXPECT_EQ(Write(Electric(103)), -95);
  EXPECT_EQ(WriteNewAreaCode(kPort, 103, 5), -95);
  EXPECT_EQ(card.memory, before);
}

TEST_F(Roads, APendingAreaCodeWaitsOnTheCard) {
  for (const auto& [type, address, limit] : {std::tuple{101, 45, 1 << 24}, {103, 27, 1 << 16}}) {
    SCOPED_TRACE(type);
    const Bytes& card = type == 101 ? sim::Slot().Insert<sim::At24c02>().memory : NewCard().memory;
    ASSERT_EQ(Write(Electric(type)), 0);
    ASSERT_EQ(WriteNewAreaCode(kPort, type, 0x0201), 0);
    EXPECT_EQ(Dump(card, address, 2), "01 02");
    EXPECT_EQ(Write_Old_Card(kPort, 7, 2, 0x1234, 0x13, 0), -44);
    EXPECT_EQ(Write_Old_Card(kPort, 7, 2, 0x1234, 0x12, 0), -12);
    ASSERT_EQ(Write_Old_Card(kPort, limit - 2, 1, 0x1234, 0x12, 0), 0);

    for (const int32_t no_room : {limit, -1}) {
      EXPECT_EQ(WriteNewAreaCode(kPort, type, no_room), -25);
      EXPECT_EQ(Write_Old_Card(kPort, no_room, 1, 0x1234, 0x12, 0), -25);
    }
    Faults().Inject(Fault::kWriteIgnored, 0, type == 101 ? "swr_24c02" : "swr_4442");
    EXPECT_EQ(WriteNewAreaCode(kPort, type, 9), -22);

    int32_t pending = 0;
    int32_t card_type = 0;
    int64_t user_no = 0;
    int32_t area_code = 0;
    ASSERT_EQ(Read_Old_Card(kPort, &pending, &card_type, &user_no, &area_code, 0), 0);
    EXPECT_EQ(std::tuple(pending, card_type, user_no, area_code),
              std::tuple(limit - 2, 1, 0x1234, 0x12));
  }
}

TEST_F(Roads, RawBytesGoToAndFromTheCard) {
  auto& card = NewCard();
  const CardImage factory_code{0xFF, 0xFF, 0xFF};
  const CardImage code{1, 2, 3};
  CardImage bytes{9, 8, 7};
  ASSERT_EQ(ChangePsw(kPort, factory_code.data(), code.data()), 0);
  EXPECT_EQ(WriteCard(kPort, VORN_SLE4442, 40, 3, bytes.data(), factory_code.data()), -3);
  ASSERT_EQ(WriteCard(kPort, VORN_SLE4442, 40, 3, bytes.data(), code.data()), 0);
  EXPECT_EQ(Dump(card.memory, 39, 5), "FF 09 08 07 FF");
  ASSERT_EQ(ReadCard(kPort, VORN_SLE4442, 1, 3, bytes.data()), 0);
  EXPECT_EQ(Dump(bytes, 0, 4), "13 10 91 91");

  Faults().steps.clear();
  for (const auto& [start, length] :
       {std::pair{-1, 1}, {0, -1}, {0, 2049}, {1, 2048}, {65536, 1}}) {
    EXPECT_EQ(ReadCard(kPort, VORN_SLE4442, start, length, bytes.data()), -1) << start;
  }
  EXPECT_TRUE(Faults().steps.empty());
}

// The raw change of a code succeeds only when the card took the old one. The USB and HID readers
// do not say; there the card shows it by its last byte, which it is given back as it was.
TEST_F(Roads, ARawChangeOfACodeThatTheCardRefusesIsNoSuccess) {
  const CardImage factory_code{0xFF, 0xFF, 0xFF};
  const CardImage code{1, 2, 3};
  for (const int reader : {0, 4, 3, 5, 6}) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    auto& card = NewCard();
    card.code = {0xC8, 0xFF, 0xFF};
    card.memory[255] = 0x5A;
    const Bytes before = card.memory;
    EXPECT_EQ(ChangePsw(kPort, factory_code.data(), code.data()), -3);
    EXPECT_EQ(Dump(card.code), "C8 FF FF");
    EXPECT_EQ(card.tries_left, 2);
    EXPECT_EQ(card.memory, before);

    const CardImage own_code{0xC8, 0xFF, 0xFF};
    ASSERT_EQ(ChangePsw(kPort, own_code.data(), code.data()), 0);
    EXPECT_EQ(Dump(card.code), "01 02 03");
    EXPECT_EQ(card.tries_left, 3);
    EXPECT_EQ(card.memory, before);
  }
}

// A change that the reader acknowledged and the card did not take leaves it with the old code: the
// answer says so, where a host that went on under the new code would spend the card's tries.
// Presenting the new code to see it takes a try that the next write would take; on the USB and HID
// readers the old code, presented again to give the last byte back, returns it.
TEST_F(Roads, AChangedCodeStandsOnlyOnceTheCardTakesIt) {
  const CardImage factory_code{0xFF, 0xFF, 0xFF};
  const CardImage code{1, 2, 3};
  const struct {
    int reader;
    const char* step;
    int tries_left;
  } cases[] = {{0, "change code", 2},
               {4, "wsc_4442", 2},
               {3, "change code", 3},
               {5, "change code", 3},
               {6, "change code", 3}};
  for (const auto& [reader, step, tries_left] : cases) {
    SCOPED_TRACE(reader);
    UseReader(reader);
    auto& card = NewCard();
    card.memory[255] = 0x5A;
    const Bytes before = card.memory;
    Faults().Inject(Fault::kWriteIgnored, 0, step);
    EXPECT_EQ(ChangePsw(kPort, factory_code.data(), code.data()), -4);
    EXPECT_EQ(Dump(card.code), "FF FF FF");
    EXPECT_EQ(card.tries_left, tries_left);
    EXPECT_EQ(card.memory, before);

    // A lost answer to the change does not hide one that the card took.
    Faults().Inject(Fault::kReplyLost, 0, step);
    EXPECT_EQ(ChangePsw(kPort, factory_code.data(), code.data()), 0);
    EXPECT_EQ(Dump(card.code), "01 02 03");
    EXPECT_EQ(card.memory, before);
  }
}

// On the USB and HID readers a fault at a code's exchange is no refusal, and a change never answers
// 0 with the last byte complemented. After -1 the guide has the host give that byte back, as it
// read it before, under the new code, or else under the old one, and then change the code again.
TEST_F(Roads, ARawChangeOfACodeThatFailsIsNoRefusalAndIsPutRight) {
  const CardImage factory_code{0xFF, 0xFF, 0xFF};
  const CardImage code{1, 2, 3};
  const CardImage last_byte{0x5A};
  const FaultAt cases[] = {
      {"present code", 0, Fault::kCardPulled},   {"present code", 0, Fault::kReplyLost},
      {"present code", 0, Fault::kReplyGarbled}, {"present code", 0, Fault::kReplyCut},
      {"present code", 1, Fault::kCardPulled},   {"present code", 2, Fault::kReplyLost},
      {"memory write", 1, Fault::kWriteIgnored}, {"memory write", 1, Fault::kCardPulled},
      {"memory read", 2, Fault::kReplyLost},     {"memory read", 2, Fault::kReplyGarbled},
  };
  for (const int reader : {3, 5, 6}) {
    for (const FaultAt& at : cases) {
      SCOPED_TRACE(Where(reader, at));
      const auto& [step, skipped, fault] = at;
      UseReader(reader);
      auto& card = NewCard();
      card.memory[255] = last_byte[0];
      Faults().Inject(fault, skipped, step);
      EXPECT_EQ(ChangePsw(kPort, factory_code.data(), code.data()), -1);
      sim::Slot().PutBack();
      EXPECT_LE(card.wrong_codes, 1);

      const int32_t back = WriteCard(kPort, VORN_SLE4442, 255, 1, last_byte.data(), code.data());
      if (back != 0) {
        ASSERT_EQ(back, -2);
        ASSERT_EQ(WriteCard(kPort, VORN_SLE4442, 255, 1, last_byte.data(), factory_code.data()), 0);
        ASSERT_EQ(ChangePsw(kPort, factory_code.data(), code.data()), 0);
      }
      EXPECT_EQ(Dump(card.code), "01 02 03");
      EXPECT_EQ(card.memory[255], last_byte[0]);
      EXPECT_EQ(card.tries_left, 3);
    }
  }
}

TEST_F(Roads, BadArgumentsAndReaderTypesFail) {
  NewCard();
  const TEData rec = Electric(103);
  CardImage bytes{};
  int32_t number = 0;
  EXPECT_EQ(ReadPubData(kPort, nullptr, 0), -7);
  EXPECT_EQ(ReadWData(kPort, nullptr), -7);
  EXPECT_EQ(GetCardData(nullptr), -7);
  EXPECT_EQ(ReadCard(kPort, 0, 0, 1, nullptr), -7);
  EXPECT_EQ(WriteCard(kPort, VORN_SLE4442, 0, 1, bytes.data(), nullptr), -7);
  EXPECT_EQ(Read_Old_Card(kPort, &number, &number, nullptr, &number, 0), -7);
  EXPECT_EQ(Write(rec, -2), -7);
  EXPECT_EQ(ReadCard(-2, 0, 0, 1, bytes.data()), -7);

  UseReader(7);
  EXPECT_EQ(OpenComm(kPort), -7);
  EXPECT_EQ(Write(rec, VORN_PORT_MEMORY), -7);
  EXPECT_EQ(ChangePsw(kPort, bytes.data(), bytes.data()), -7);
  EXPECT_TRUE(Faults().steps.empty());
}

}  // namespace
}  // namespace vorn::test
