// The one table of meter types: for each, its medium, its header and its format.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <variant>
#include <vector>

#include "cardlib/cards/RecordList.h"
#include "cardlib/reader/CardTypes.h"
#include "common/Fields.h"

namespace vorn::cardlib {

class TUserCard;

enum class HeaderLayout {
  kNone,
  kAt24c02,
  kThirdFamily,
  kSle4442,
  kInfrared,
  kLetterT5557,
  kByFormat,  // The format's writer places it.
  // T5557 cards whose format's writer places a header that the header reader knows apart: in
  // decimal digits with its own mark, which also gives the card its long password, and in the
  // plain layout with the user number in decimal digits.
  kDecimalT5557,
  kDigitsT5557,
};

// Who puts a sale onto the card.
enum class Writing {
  kImage,      // The writer composes into the image, which the write road then writes.
  kDirect,     // The writer works on the card itself.
  kWholeList,  // Another maker's library gets the whole list, and nothing else is done.
};

// How a type's quantities pass between the host's units and the card's, by the record's Multiply.
enum class Scale {
  kUnstated,    // Of no row: each states its rule.
  kNone,        // Quantities pass as they stand, whatever Multiply is.
  kNoneAsOne,   // As they stand here too, and the read road sets Multiply to 1 to say so.
  kMultiply,    // Divided on writing, multiplied on reading; Multiply must be above 0.
  kIfAny,       // The same where Multiply is above 0, and as they stand where it is not.
  kSaleOnly,    // The sale is divided; the meter's readings come back in card units.
  kUntariffed,  // Divided and multiplied without a step tariff; neither road requires Multiply.
  kLibrary,     // The other maker's library, or its record, decides.
};

// The setting cards that a type takes are those of its family.
enum class Family {
  kUnknown,
  kE101,
  kE102,
  kE103,
  kW203,
  kO301,
  kO311,
  kKeyPressElectric,
  kKeyPressWater,
  kLetterTag,
  kNibbleTag,
  kStepTag,
  kS50Electric,
  kS50Water,
  // Served by other makers' libraries.
  kQb,
  kInfraStep,
  kYh,
  kWirelessWater,
  kWirelessStep,
  kTimeCtrl,
  kJd4442,
};

struct MeterType;

// What tells the types of one format apart, where they differ. Each format says what it makes of
// them.
struct Variant {
  // The byte or nibble by which the cards of the type are told from those of the others: 'A', 'B'
  // or 'C' of the E103 meters, the first byte of a water card's mark, the bits that an E123 meter
  // sets when it takes a card.
  uint8_t letter = 0;
  // Counts of the card's in one host unit, or the host units of one count where a field is coarse.
  int32_t unit = 0;
  // The room of each meter's record, where the types of a format differ in it.
  int32_t size = 0;
  // Which of the format's layouts the type's meters keep.
  uint8_t form = 0;
  // The meter reports the pulses left of the unit that it has begun.
  bool counts_pulses = false;

  friend bool operator==(const Variant&, const Variant&) = default;
};

// The two bytes by which the cards of a format are known: to its meters, to its reader, and to the
// detection of a card's medium. Where `letter` names one of them, that byte is the type's letter.
struct FormatMark {
  size_t at = 0;
  std::array<uint8_t, 2> bytes{};
  std::optional<size_t> letter{};

  Mark<2> Of(const MeterType& type) const;
};

namespace sale_block {
struct Layout;
}  // namespace sale_block

// A format's functions refuse by throwing a Refusal.
template <class Record>
struct Format {
  void (*read)(TUserCard& card, int32_t port, Record& rec) = nullptr;
  void (*write)(TUserCard& card, int32_t port, const Record& rec) = nullptr;
  // For direct writing: refuses what `write` would, so that no record of a list reaches the card
  // before all are known to be good.
  void (*check)(const Record& rec) = nullptr;
  const FormatMark* mark = nullptr;
  // For the formats that share the sale block: where its fields lie.
  const sale_block::Layout* block = nullptr;

  // Two formats are one where they share their functions, their mark and their layout.
  friend bool operator==(const Format&, const Format&) = default;
};

struct MeterType {
  int32_t first = 0;
  int32_t last = 0;
  std::optional<CardKind> medium{};
  HeaderLayout header = HeaderLayout::kNone;
  std::variant<std::monostate, Format<TEData>, Format<TWData>, Format<TOData>> format{};
  Scale scale = Scale::kUnstated;
  Family family = Family::kUnknown;
  Variant variant{};
  Writing writing = Writing::kImage;
  // Gets the whole list: at once with kWholeList, and otherwise after the records' own writers.
  void (*write_list)(int32_t port, const RecordList& records) = nullptr;
  // Where the header is read when the type has no user card of its own.
  std::optional<CardKind> header_medium{};
  // The read road refuses a record without a purchase count before it looks at the area code.
  bool needs_trade_times = false;
  // No meter takes its cards any more: refused with a code of its own.
  bool retired = false;

  friend bool operator==(const MeterType&, const MeterType&) = default;

  // Without functions when the type is not of this record's family.
  template <class Record>
  Format<Record> FormatFor() const {
    const auto* found = std::get_if<Format<Record>>(&format);
    return found != nullptr ? *found : Format<Record>{};
  }
};

// For an unknown number, a row with neither medium nor format.
const MeterType& FindMeterType(int32_t number);

// Every row, for the tests that walk them all.
std::span<const MeterType> AllMeterTypes();

// The first of the electricity types read by `read` whose cards carry `letter`, or 0.
int32_t FindMeterTypeByLetter(decltype(Format<TEData>::read) read, int32_t letter);

// The marks of all formats on SLE4442 cards, as their types write them.
std::vector<Mark<2>> Sle4442FormatMarks();

// The ratio by which the row of `rec` turns host units into card units and back: for all that is
// read, and for what is written but the sale.
int32_t RatioOf(const TEData& rec);

// The ratio by which the row of `rec` divides the sale: that of RatioOf, and Multiply where the
// row divides the sale alone.
int32_t SaleRatioOf(const TEData& rec);

}  // namespace vorn::cardlib
