// The meter-type table itself: what a row can get wrong that the walks of its format do not show,
// because they read its cards with its own row.
#include <map>
#include <set>
#include <span>
#include <sstream>
#include <type_traits>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Electric.h"
#include "cardlib/cards/formats/WaterRecord.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using namespace cardlib;
using MeterTypeTable = CardLibrary;

// Two rows whose records one function reads: their cards are read by the same code, whatever else
// their formats differ in.
bool SameReader(const MeterType& type, const MeterType& other) {
  if (type.format.index() != other.format.index()) return false;
  return std::visit(
      [&]<class Format>(const Format& format) {
        if constexpr (std::is_same_v<Format, std::monostate>) {
          return false;
        } else {
          return format.read != nullptr && format.read == std::get<Format>(other.format).read;
        }
      },
      type.format);
}

bool ReadAsTypeOf(int32_t lowest, const MeterType& type) {
  return SameReader(FindMeterType(lowest), type);
}

const FormatMark* MarkOf(const MeterType& type) {
  return std::visit(
      []<class Format>(const Format& format) -> const FormatMark* {
        if constexpr (std::is_same_v<Format, std::monostate>) {
          return nullptr;
        } else {
          return format.mark;
        }
      },
      type.format);
}

// How a reader tells apart the types that it serves, by its lowest type, from its card map: by the
// letter on the card, or, for E123, by the bits that the meter of the type sets, which those of
// 124 share with 123. The other readers look at no letter of a type, and take a card of each of
// their types for one of any other.
enum class Tells { kNothing, kByLetter, kByBits };

Tells HowTheReaderOf(const MeterType& type) {
  const std::map<int32_t, Tells> kTellsApart = {{103, Tells::kByLetter},
                                                {120, Tells::kByLetter},
                                                {123, Tells::kByBits},
                                                {130, Tells::kByLetter},
                                                {203, Tells::kByLetter}};
  for (const auto& [lowest, tells] : kTellsApart) {
    if (ReadAsTypeOf(lowest, type)) return tells;
  }
  return Tells::kNothing;
}

bool TakesCardOf(const MeterType& card, const MeterType& as) {
  if (!SameReader(card, as)) return false;
  const uint8_t on_card = card.variant.letter;
  const uint8_t looked_for = as.variant.letter;
  switch (HowTheReaderOf(as)) {
    case Tells::kByLetter:
      return on_card == looked_for;
    case Tells::kByBits:
      return (on_card & looked_for) == looked_for;
    default:
      return true;
  }
}

// So two types can be taken for each other only where a card of one reads as it would as the
// other. Their letters and setting cards may differ: no read of a user card looks at them but to
// tell the types apart.
TEST_F(MeterTypeTable, TypesThatAReaderTakesForEachOtherDifferInNothingElse) {
  // The types whose card maps give their cards nothing that the reader tells them apart by, though
  // they read otherwise: FA at card byte 29 for 203 and 206 to 209 and F5 for 204 and 205, whose
  // records differ; the S50 cards of 219, 237 and 238, of other units; the O301 records of 301 to
  // 303, of tenths and of whole units; the cards of 124, whose load is in other units than 123's;
  // and the E101 cards of 101 and 111, of which the read road refuses a record of 101 without a
  // purchase count before it looks at the area code, and E101's reader both after it.
  const std::vector<std::set<int32_t>> kAlikeOnTheirCards = {
      {203, 206, 207, 208, 209}, {204, 205}, {219, 237, 238},
      {301, 302, 303},           {123, 124}, {101, 111}};
  for (const MeterType& card : AllMeterTypes()) {
    for (const MeterType& as : AllMeterTypes()) {
      if (&card == &as || !TakesCardOf(card, as)) continue;
      if (std::ranges::any_of(kAlikeOnTheirCards, [&](const std::set<int32_t>& alike) {
            return alike.contains(card.first) && alike.contains(as.first);
          })) {
        continue;
      }
      MeterType renumbered = as;
      renumbered.first = card.first;
      renumbered.last = card.last;
      renumbered.family = card.family;
      renumbered.variant.letter = card.variant.letter;
      EXPECT_TRUE(renumbered == card) << "a card of type " << card.first << " reads as one of type "
                                      << as.first << ", whose row differs";
    }
  }
}

// Where a type's cards carry its letter, a row without one would have them written with 00 where
// the meters look for the letter of their type. The header readers know only some letters: A and C
// on an infrared image, A and F on a T5557.
TEST_F(MeterTypeTable, ATypeWhoseCardsCarryItsLetterHasOne) {
  const std::map<HeaderLayout, std::set<uint8_t>> kHeaderLetters = {
      {HeaderLayout::kInfrared, {'A', 'C'}}, {HeaderLayout::kLetterT5557, {'A', 'F'}}};
  for (const MeterType& type : AllMeterTypes()) {
    SCOPED_TRACE(type.first);
    const FormatMark* mark = MarkOf(type);
    if (mark != nullptr && mark->letter) {
      EXPECT_NE(type.variant.letter, 0) << "its format's mark carries the letter of its type";
    }
    if (const auto letters = kHeaderLetters.find(type.header); letters != kHeaderLetters.end()) {
      EXPECT_TRUE(letters->second.contains(type.variant.letter)) << "a letter of its header";
    }
  }
}

// Card detection and the read-back after a write know our SLE4442 cards by their format's mark, and
// the setting cards of their types carry its first byte where the user cards have it.
TEST_F(MeterTypeTable, EveryFormatOnAnSle4442HasTheMarkThatItsSettingCardsCarry) {
  UseReader(5);
  for (const MeterType& type : AllMeterTypes()) {
    if (type.medium != CardKind::kSle4442) continue;
    SCOPED_TRACE(type.first);
    const FormatMark* mark = MarkOf(type);
    if (mark == nullptr) {
      ADD_FAILURE() << "a format on SLE4442 cards without its mark";
      continue;
    }
    const Bytes& card = sim::Slot().Insert<sim::Sle4442>().memory;
    EXPECT_EQ(Writecard_Check(kPort, type.first, 0x1234, 0), 0);
    EXPECT_EQ(card[mark->at], mark->Of(type).bytes[0]);
  }
}

// Of the variant's columns, those that no header or setting card reads, only the type's format.
enum Column { kUnit = 1, kSize = 2, kForm = 4, kCountsPulses = 8 };

std::string Names(int columns) {
  std::ostringstream names;
  for (const auto& [column, name] : {std::pair{kUnit, "unit"},
                                     {kSize, "size"},
                                     {kForm, "form"},
                                     {kCountsPulses, "counts_pulses"}}) {
    if ((columns & column) != 0) names << (names.tellp() > 0 ? ", " : "") << name;
  }
  return names.str();
}

// What a format reads of the variant, and the units that its card map gives.
struct Reads {
  int columns = 0;
  std::set<int32_t> units{};
};

// A column that the format never reads says nothing, and the meter reads the cards otherwise. A
// unit that the format does not know is read as another.
TEST_F(MeterTypeTable, ARowSetsOnlyTheColumnsThatItsFormatReads) {
  // Where a record of the water meters names no unit, it counts tenths.
  const std::set<int32_t> kWaterRecordUnits = {0, 1, 10, 100};
  // By the lowest type of each reader that reads any, from its card map; the others read none.
  const std::map<int32_t, Reads> kRead = {
      // the pulses left of the unit that the meter has begun
      {103, {kCountsPulses}},
      // the load of one count: hundreds, or hundreds of thousands
      {123, {kUnit, {100, 100'000}}},
      // the record's counts of a unit, its room and its layout
      {203, {kUnit | kSize | kForm, kWaterRecordUnits}},
      // the same record, in the infrared exchange
      {211, {kUnit | kSize | kForm, kWaterRecordUnits}},
      // counts of a unit, hundredths or thousandths, and whether the meter reports its total
      {219, {kUnit | kForm, {100, 1000}}},
      // the reading's digits of a unit: tenths or whole units
      {301, {kUnit, {1, 10}}},
      // the water record's readings, without its sale
      {320, {kUnit | kSize, kWaterRecordUnits}},
  };
  for (const MeterType& type : AllMeterTypes()) {
    SCOPED_TRACE(type.first);
    Reads reads;
    for (const auto& [lowest, of_reader] : kRead) {
      if (ReadAsTypeOf(lowest, type)) reads = of_reader;
    }
    const Variant& variant = type.variant;
    const int set = (variant.unit != 0 ? kUnit : 0) | (variant.size != 0 ? kSize : 0) |
                    (variant.form != 0 ? kForm : 0) | (variant.counts_pulses ? kCountsPulses : 0);
    EXPECT_EQ(Names(set & ~reads.columns), "") << "it sets what its format never reads";
    if ((reads.columns & kUnit) != 0) {
      EXPECT_TRUE(reads.units.contains(variant.unit))
          << "its format does not know the unit " << variant.unit;
    }
    // The wider record of type 209 holds whole units only.
    if (ReadAsTypeOf(203, type) && variant.form == water_record::kWide) {
      EXPECT_EQ(variant.unit, 1);
    }
  }
}

// A sale block whose fields share a byte would have each overwrite the other, and every read and
// write test of its format could still pass, each looking at one of them. Only the mode lies on
// another field's byte: the meters keep it in the high byte of the first alarm level.
TEST_F(MeterTypeTable, EachFieldOfASaleBlockHasBytesOfItsOwn) {
  using sale_block::Layout;
  static_assert(sizeof(Layout) == 13 * sizeof(size_t), "a field of the block that is not below");
  std::set<const Layout*> layouts;
  for (const MeterType& type : AllMeterTypes()) {
    if (const Layout* layout = type.FormatFor<TEData>().block) layouts.insert(layout);
  }
  ASSERT_FALSE(layouts.empty());
  for (const Layout* layout : layouts) {
    const Layout& l = *layout;
    EXPECT_EQ(l.mode_bits.at, l.alert_level1.at + 1) << "the mode beside its alarm level";
    const struct {
      const char* name;
      size_t at, width;
    } fields[] = {
        {"alert_level1", l.alert_level1.at, 2},   {"alert_level2", l.alert_level2.at, 2},
        {"current_load", l.current_load.at, 2},   {"param_qty2", l.param_qty2.at, 3},
        {"param_qty1", l.param_qty1.at, 3},       {"buy_qty", l.buy_qty.at, 3},
        {"sale_check", l.sale_check.last + 1, 1}, {"total_dosage", l.total_dosage.at, 3},
        {"used_qty", l.used_qty.at, 3},           {"totals_check", l.totals_check.last + 1, 1},
    };
    std::map<size_t, const char*> owners;
    for (const auto& field : fields) {
      for (size_t at = field.at; at < field.at + field.width; ++at) {
        const auto [owner, fresh] = owners.emplace(at, field.name);
        EXPECT_TRUE(fresh) << field.name << " and " << owner->second << " share byte " << at;
      }
    }
    // And each check covers the fields that it guards, but not itself.
    for (const auto& field : std::span(fields).first(6)) {
      EXPECT_TRUE(l.sale_check.first <= field.at && field.at + field.width - 1 <= l.sale_check.last)
          << "the sale's check leaves out " << field.name;
    }
    for (const auto& field : {fields[7], fields[8]}) {
      EXPECT_TRUE(l.totals_check.first <= field.at &&
                  field.at + field.width - 1 <= l.totals_check.last)
          << "the totals' check leaves out " << field.name;
    }
  }
}

}  // namespace
}  // namespace vorn::test
