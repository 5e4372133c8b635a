// The one table of meter types: for each, its medium, its header and its format.
#pragma once

#include <cstdint>
#include <optional>
#include <variant>

#include "cardlib/cards/RecordList.h"
#include "cardlib/reader/CardTypes.h"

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
};

// Who puts a sale onto the card.
enum class Writing {
  kImage,      // The writer composes into the image, which the write road then writes.
  kDirect,     // The writer works on the card itself.
  kWholeList,  // Another maker's library gets the whole list, and nothing else is done.
};

enum class MultiplyRule { kAny, kRequired, kAlwaysOne };

// A format's functions refuse by throwing a Refusal.
template <class Record>
struct Format {
  void (*read)(TUserCard& card, int32_t port, Record& rec) = nullptr;
  void (*write)(TUserCard& card, int32_t port, const Record& rec) = nullptr;
  // For direct writing: refuses what `write` would, so that no record of a list reaches the card
  // before all are known to be good.
  void (*check)(const Record& rec) = nullptr;
};

struct MeterType {
  int32_t first = 0;
  int32_t last = 0;
  std::optional<CardKind> medium{};
  HeaderLayout header = HeaderLayout::kNone;
  std::variant<std::monostate, Format<TEData>, Format<TWData>, Format<TOData>> format{};
  MultiplyRule multiply = MultiplyRule::kAny;
  Writing writing = Writing::kImage;
  // Gets the whole list: at once with kWholeList, and otherwise after the records' own writers.
  void (*write_list)(int32_t port, const RecordList& records) = nullptr;

  // Without functions when the type is not of this record's family.
  template <class Record>
  Format<Record> FormatFor() const {
    const auto* found = std::get_if<Format<Record>>(&format);
    return found != nullptr ? *found : Format<Record>{};
  }
};

// For an unknown number, a row with neither medium nor format.
const MeterType& FindMeterType(int32_t number);

}  // namespace vorn::cardlib
