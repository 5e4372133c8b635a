// The meter-type table itself: what a row can get wrong that the walks of its format do not show,
// because they read its cards with its own row.
#include <map>
#include <sstream>
#include <type_traits>

#include "cardlib/cards/MeterTypes.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using namespace cardlib;
using MeterTypeTable = CardLibrary;

bool SameFormat(const MeterType& type, const MeterType& other) {
  return !std::holds_alternative<std::monostate>(type.format) && type.format == other.format;
}

bool OfFormatOf(int32_t lowest, const MeterType& type) {
  return SameFormat(FindMeterType(lowest), type);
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

// A reader takes a card that carries a type's letter for a card of that type. So two types of one
// format can share a letter only where a card of one reads as it would as the other.
TEST_F(MeterTypeTable, TypesOfAFormatThatShareALetterDifferInNothingElse) {
  // Where their card maps put the first byte of a mark that unlike types share: FA on the cards of
  // 203 and 206 to 209 and F5 on those of 204 and 205, whose records differ; FA on those of 219
  // and 238, whose units differ.
  constexpr int32_t kSharedMarks[] = {203, 219};
  const std::span<const MeterType> types = AllMeterTypes();
  for (auto type = types.begin(); type != types.end(); ++type) {
    if (type->variant.letter == 0) continue;
    if (std::ranges::any_of(kSharedMarks,
                            [&](int32_t lowest) { return OfFormatOf(lowest, *type); })) {
      continue;
    }
    for (auto other = type + 1; other != types.end(); ++other) {
      if (!SameFormat(*type, *other) || other->variant.letter != type->variant.letter) continue;
      MeterType renumbered = *other;
      renumbered.first = type->first;
      renumbered.last = type->last;
      EXPECT_TRUE(renumbered == *type)
          << "a card of type " << type->first << " reads as one of type " << other->first
          << ", whose row differs";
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

// A column that the format never reads says nothing, and the meter reads the cards otherwise.
TEST_F(MeterTypeTable, ARowSetsOnlyTheColumnsThatItsFormatReads) {
  // By the lowest type of each format that reads any, from its card map; the others read none.
  const std::map<int32_t, int> kRead = {
      {103, kCountsPulses},          // the pulses left of the unit that the meter has begun
      {123, kUnit},                  // the load of one count
      {203, kUnit | kSize | kForm},  // the record's counts of a unit, its room and its layout
      {211, kUnit | kSize | kForm},  // the same record, in the infrared exchange
      {219, kUnit | kForm},          // counts of a unit, and whether the meter reports its total
      {301, kUnit},                  // the reading's digits of a unit
      {320, kUnit | kSize},          // the water record's readings, without its sale
  };
  for (const MeterType& type : AllMeterTypes()) {
    int read = 0;
    for (const auto& [lowest, columns] : kRead) {
      if (OfFormatOf(lowest, type)) read = columns;
    }
    const Variant& variant = type.variant;
    const int set = (variant.unit != 0 ? kUnit : 0) | (variant.size != 0 ? kSize : 0) |
                    (variant.form != 0 ? kForm : 0) | (variant.counts_pulses ? kCountsPulses : 0);
    EXPECT_EQ(Names(set & ~read), "")
        << "type " << type.first << " sets what its format never reads";
  }
}

}  // namespace
}  // namespace vorn::test
