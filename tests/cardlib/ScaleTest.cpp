// Every electricity type at a Multiply of 10: what the host sold reaches the card in the counts
// that the type's meters take, and comes back from the meter in the units that its type gives the
// host. Then at a Multiply of 0, which some types refuse, some take as 1 and others as it stands.
#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/reader/CardKeys.h"
#include "cardlib/reader/Passwords.h"
#include "simulator/cards/S50.h"
#include "simulator/cards/T5557.h"
#include "simulator/meters/CardMeters.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using namespace cardlib;
using E = TEData;

constexpr int32_t kRatio = 10;
constexpr int32_t kSold = 500;

// Moves the sale that it finds on the card into what the meter reports, and marks the card as
// taken, as the meters of the format do. Answers the sale in the counts that the card holds.
using Meter = std::function<int32_t(ByteSpan card)>;

int32_t Le(ByteView card, size_t at, size_t width) {
  int32_t value = 0;
  for (size_t i = width; i-- > 0;) value = value << 8 | card[at + i];
  return value;
}

void PutLe(ByteSpan card, size_t at, size_t width, int32_t value) {
  for (size_t i = 0; i < width; ++i, value >>= 8) card[at + i] = static_cast<uint8_t>(value);
}

int32_t Be(ByteView card, size_t at, size_t width) {
  int32_t value = 0;
  for (size_t i = 0; i < width; ++i) value = value << 8 | card[at + i];
  return value;
}

void PutBe(ByteSpan card, size_t at, size_t width, int32_t value) {
  for (size_t i = width; i-- > 0; value >>= 8) card[at + i] = static_cast<uint8_t>(value);
}

// An S50 card is no one span of bytes: its meter finds the card that was inserted last.
sim::S50* inserted_s50 = nullptr;

enum class Where { kCard, kMemory };

struct Walk {
  Where where;
  Meter meter;
  // What the host reads back of the meter's report.
  float (*reported)(const E& rec);
};

// The meters of E103 and E120 mark the card and close their totals with a check byte. They take the
// sale at byte 12 of the block and put the totals at 16 and their check at 22: a format that moves
// these has a meter of its own.
Meter TakingSaleBlock(size_t taken_mark, size_t block) {
  return [=](ByteSpan card) {
    card[taken_mark] = 'Z';
    const int32_t sale = Le(card, block + 12, 3);
    PutLe(card, block + 16, 3, sale);
    card[block + 22] = sim::MeterCheckByte(card.subspan(block + 16, 6));
    return sale;
  };
}

float Total(const E& rec) { return static_cast<float>(rec.TotalDosage); }
float Used(const E& rec) { return rec.UsedQty; }
float Left(const E& rec) { return rec.Surplus; }

// Each format's meter, by the format's lowest type. A format is its functions, its mark and the
// layout of its sale block, so that one which only moves fields has a meter of its own here.
const std::map<int32_t, Walk>& Walks() {
  using enum Where;
  static const std::map<int32_t, Walk> kWalks = {
      {101,
       {kCard,
        [](ByteSpan card) {
          const int32_t sale = Le(ShiftRegisterDecipher(card, 3, CardKeys::Load()), 5, 2);
          PutLe(card, 50, 3, sale);
          return sale;
        },
        Total}},
      {102,
       {kCard,
        [](ByteSpan card) {
          PutLe(card, 226, 3, Le(card, 209, 3));
          return Le(card, 209, 3);
        },
        Total}},
      {103, {kCard, TakingSaleBlock(19, 208), Total}},
      {120, {kMemory, TakingSaleBlock(2, 16), Total}},
      // An opening writes the meter's totals itself.
      {122, {kCard, [](ByteSpan card) { return Le(card, 12, 3); }, Total}},
      // The meter puts what was used in the place of the purchase: here all of it.
      {123,
       {kCard,
        [](ByteSpan card) {
          card[5] |= 0x70;
          CheckNibble{4, 6}.Seal(card);
          return HexDigits{Hi(20), 5}.Get(card);
        },
        Used}},
      // Bought and left in hundredths, of which the meter has used nothing.
      {128,
       {kCard,
        [](ByteSpan card) {
          const int32_t hundredths = HexDigits{Hi(19), 7}.Get(card);
          card[4] = static_cast<uint8_t>((card[4] & 0xF0) | 0xA);
          HexDigits{Hi(15), 5}.Put(card, hundredths);
          HexDigits{Lo(17), 5}.Put(card, 0);
          Check5A{4, 22}.Seal(card);
          return hundredths;
        },
        Left}},
      // Bought and left in thousandths, in the sector after the sale's two.
      {130,
       {kCard,
        [](ByteSpan /*card*/) {
          sim::S50& card = *inserted_s50;
          const int32_t thousandths = Be(sim::Unscrambled(card.sectors[10].data, card.uid), 23, 4);
          Bytes& answer = card.sectors[12].data;
          PutBe(answer, 6, 4, thousandths);
          PutBe(answer, 10, 4, 0);
          Poke(answer, 33, "24 12 14");  // The day of its reading.
          CheckCrc16{0, 45}.Seal(answer);
          return thousandths;
        },
        Left}},
  };
  return kWalks;
}

const Walk* WalkOf(const MeterType& type) {
  for (const auto& [lowest, walk] : Walks()) {
    if (FindMeterType(lowest).format == type.format) return &walk;
  }
  return nullptr;
}

// What the rules of a type make of a sale of kSold at Multiply kRatio, and of Multiply 0.
struct Rule {
  int32_t card_counts;  // the sale, as the card holds it
  float reported;       // the meter's report of it, as the host reads it back
  // With Multiply 0: the answers to a write and to a read of the card that the meter has taken, the
  // Multiply that the read leaves in the record and, where it succeeds, the report.
  int32_t write_at_zero;
  int32_t read_at_zero;
  int32_t multiply_after_read;
  float reported_at_zero;
};

// Worked out from each type's card map, not from its row.
const std::map<int32_t, Rule>& Rules() {
  static const std::map<int32_t, Rule> kRules = {
      // Divided on writing and multiplied on reading, so that both roads refuse a Multiply of 0.
      {101, {50, 500, -43, -43, 0, 0}},
      {104, {50, 500, -43, -43, 0, 0}},
      {111, {50, 500, -43, -43, 0, 0}},
      {114, {50, 500, -43, -43, 0, 0}},
      {121, {50, 500, -43, -43, 0, 0}},
      // Never scaled, and read with a Multiply of 1.
      {103, {500, 500, 0, 0, 1, 500}},
      {105, {500, 500, 0, 0, 1, 500}},
      {113, {500, 500, 0, 0, 1, 500}},
      {120, {500, 500, 0, 0, 1, 500}},
      // Never scaled.
      {102, {500, 500, 0, 0, 0, 500}},
      // Scaled both ways where Multiply is above 0, and as they stand where it is 0.
      {122, {50, 500, 0, 0, 0, 50}},
      {127, {50, 500, 0, 0, 0, 50}},
      // The sale is divided; the meter reports what it used in the card's counts.
      {123, {50, 50, 0, 0, 0, 50}},
      {124, {50, 50, 0, 0, 0, 50}},
      // Hundredths, whatever Multiply is.
      {128, {50'000, 500, 0, 0, 0, 500}},
      {129, {50'000, 500, 0, 0, 0, 500}},
      // Thousandths. Without a step tariff, type 131 divides the sale and multiplies the report,
      // and cannot divide by 0.
      {130, {500'000, 500, 0, 0, 0, 500}},
      {131, {50'000, 500, -7, 0, 0, 0}},
  };
  return kRules;
}

class Scales : public CardLibrary {
 protected:
  // The image in which the meter finds the sale, and from which the reader takes its report.
  static ByteSpan Present(CardKind medium, Where where) {
    if (where == Where::kMemory) {
      UseReader(3);
      MemoryImage() = {};
      return MemoryImage();
    }
    // A reader for every kind of card.
    UseReader(5);
    if (medium == CardKind::kAt24c02) return sim::Slot().Insert<sim::At24c02>().memory;
    if (medium == CardKind::kSle4442) return sim::Slot().Insert<sim::Sle4442>().memory;
    if (medium == CardKind::kS50) {
      inserted_s50 = &sim::Slot().Insert<sim::S50>();
      return {};
    }
    return sim::Slot().Insert<sim::T5557>().Data();
  }
};

TEST_F(Scales, EveryElectricTypeGivesBackWhatWasSoldInTheUnitsOfItsRule) {
  std::set<int32_t> walked;
  for (const MeterType& type : AllMeterTypes()) {
    const Format<E> format = type.FormatFor<E>();
    // Water and third-family records have no Multiply, and other makers' libraries scale as
    // their records ask.
    if (format.read == nullptr || type.scale == Scale::kLibrary) continue;
    for (int32_t number = type.first; number <= type.last; ++number) {
      SCOPED_TRACE(number);
      walked.insert(number);
      const Walk* walk = WalkOf(type);
      ASSERT_NE(walk, nullptr) << "a format that the walk does not know";
      const auto& [where, meter, reported] = *walk;
      const auto rule = Rules().find(number);
      ASSERT_NE(rule, Rules().end()) << "a type whose rule the walk does not know";
      const int32_t port = where == Where::kMemory ? kMemory : kPort;
      const ByteSpan card = Present(type.medium.value(), where);
      const E rec = With(With(Electric(number), &E::Multiply, kRatio), &E::BuyQty, kSold);
      ASSERT_EQ(Write(rec, port), 0);

      if (where == Where::kMemory) {
        ASSERT_EQ(std::get<0>(ReadHeader(number, port)), 0);
      }
      const ByteSpan image = where == Where::kMemory ? GlobalUserCard().Image : card;
      EXPECT_EQ(meter(image), rule->second.card_counts);
      E read = rec;
      ASSERT_EQ(Read(read, port), 0);
      EXPECT_EQ(reported(read), rule->second.reported);

      E unscaled = With(rec, &E::Multiply, 0);
      EXPECT_EQ(Read(unscaled, port), rule->second.read_at_zero);
      EXPECT_EQ(unscaled.Multiply, rule->second.multiply_after_read);
      if (rule->second.read_at_zero == 0) {
        EXPECT_EQ(reported(unscaled), rule->second.reported_at_zero);
      }
      EXPECT_EQ(Write(With(rec, &E::Multiply, 0), port), rule->second.write_at_zero);
    }
  }
  // A row that leaves its scaling to another maker's library is not walked.
  for (const auto& [number, rule] : Rules()) EXPECT_TRUE(walked.contains(number)) << number;
}

// Under a step tariff the meter is told the ratio and applies it itself: type 131 then writes
// the sale in thousandths as sold and takes the meter's report as it stands.
TEST_F(Scales, AStepTariffLeavesTheRatioToTheMeter) {
  const auto& [where, meter, reported] = Walks().at(130);
  Present(CardKind::kS50, where);
  const E rec = With(With(Stepped(Electric(131)), &E::Multiply, kRatio), &E::BuyQty, kSold);
  ASSERT_EQ(Write(rec), 0);
  EXPECT_EQ(meter({}), 500'000);
  E read = rec;
  ASSERT_EQ(Read(read), 0);
  EXPECT_EQ(reported(read), 500);
}

}  // namespace
}  // namespace vorn::test
