#include "cardlib/cards/MeterTypes.h"

#include <algorithm>

#include "cardlib/cards/formats/Electric.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/WaterRecord.h"
#include "cardlib/cards/makers/Makers.h"
#include "common/Numbers.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;
using enum Scale;
using enum Writing;
using F = Family;
using Header = HeaderLayout;
using Electric = Format<TEData>;
using Water = Format<TWData>;
using Third = Format<TOData>;
namespace Record = water_record;

constexpr Electric kE101{ReadE101, WriteE101};
constexpr Electric kE102{ReadE102, WriteE102, nullptr, &kE102Mark};
constexpr Electric kE103{ReadE103, WriteE103, nullptr, &kE103Mark, &sale_block::kLayout};
constexpr Electric kE120{ReadE120, WriteE120, nullptr, nullptr, &sale_block::kLayout};
constexpr Electric kE122{ReadE122, WriteE122};
constexpr Electric kE123{ReadE123, WriteE123};
constexpr Electric kE128{ReadE128, WriteE128};
constexpr Electric kE130{ReadE130, WriteE130, CheckE130};
constexpr Water kW203{ReadW203, WriteW203, nullptr, &kW203Mark};
constexpr Water kW211{ReadW211, WriteW211};
constexpr Water kW213{ReadW213, WriteW213};
constexpr Water kW214{ReadW214, WriteW214};
constexpr Water kW215{ReadW215, WriteW215};
constexpr Water kW216{ReadW216, WriteW216};
constexpr Water kW218{ReadW218, WriteW218};
constexpr Water kW219{ReadW219, WriteW219, CheckW219};
constexpr Third kO301{ReadO301, WriteO301};
constexpr Third kO311{ReadO311, WriteO311, nullptr, &kO311Mark};
constexpr Third kO320{ReadO320, WriteO320};

constexpr Electric kE132{ReadE132, WriteE132, CheckE132};
constexpr Electric kE134{ReadE134, WriteE134, CheckE134};
constexpr Electric kE170{ReadE170};
constexpr Electric kE171{ReadE171};
constexpr Electric kE175{ReadE175};
constexpr Water kW221{ReadW221, WriteW221};
constexpr Water kW222{ReadW222, WriteW222, CheckW222};
constexpr Water kW224{ReadW224};
constexpr Water kW230{ReadW230};
constexpr Water kW234{ReadW234, WriteW234, CheckW234};
constexpr Water kW235{ReadW235, WriteW235, CheckW235};
constexpr Water kW250{ReadW250};

// The columns after the variant that few rows set, by name. The two that say who writes the sale
// follow the variant where a row sets them, and their values name them: kDirect, or kWholeList and
// the function that gets the list.
constexpr MeterType NeedsTradeTimes(MeterType type) {
  type.needs_trade_times = true;
  return type;
}

constexpr MeterType HeaderReadAs(CardKind medium, MeterType type) {
  type.header_medium = medium;
  return type;
}

constexpr MeterType Retired(MeterType type) {
  type.retired = true;
  return type;
}

// clang-format off
constexpr MeterType kMeterTypes[] = {
    NeedsTradeTimes({101, 101, kAt24c02, Header::kAt24c02, kE101, kMultiply, F::kE101}),
    NeedsTradeTimes({102, 102, kSle4442, Header::kSle4442, kE102, kNone,     F::kE102}),
    {103, 103, kSle4442,       Header::kSle4442,     kE103, kNoneAsOne,  F::kE103, {'A'}},
    {104, 104, kSle4442,       Header::kSle4442,     kE103, kMultiply,   F::kE103, {'C'}},
    {105, 105, kSle4442,       Header::kSle4442,     kE103, kNoneAsOne,  F::kE103, {.letter = 'B', .counts_pulses = true}},
    {111, 111, kAt24c02,       Header::kAt24c02,     kE101, kMultiply,   F::kE101},
    {113, 113, kSle4442,       Header::kSle4442,     kE103, kNoneAsOne,  F::kE103, {'A'}},
    {114, 114, kSle4442,       Header::kSle4442,     kE103, kMultiply,   F::kE103, {'C'}},
    {120, 120, kInfraredShort, Header::kInfrared,    kE120, kNoneAsOne,  F::kKeyPressElectric, {'A'}},
    {121, 121, kInfraredShort, Header::kInfrared,    kE120, kMultiply,   F::kKeyPressElectric, {'C'}},
    {122, 122, kT5557,         Header::kLetterT5557, kE122, kIfAny,      F::kLetterTag, {'F'}},
    // The unit is the load of one count.
    {123, 123, kT5557,         Header::kByFormat,    kE123, kSaleOnly,   F::kNibbleTag, {0x50, 100}},
    {124, 124, kT5557,         Header::kByFormat,    kE123, kSaleOnly,   F::kNibbleTag, {0x70, 100'000}},
    // These two have setting cards only; the header of the second is read as the first's.
    {125, 125, kT5557,         Header::kByFormat,    {},    kNone,       F::kStepTag},
    HeaderReadAs(kT5557, {126, 126, {}, Header::kNone, {}, kNone, F::kStepTag}),
    {127, 127, kT5557,         Header::kLetterT5557, kE122, kIfAny,      F::kLetterTag, {'A'}},
    {128, 128, kT5557,         Header::kByFormat,    kE128, kNone,       F::kStepTag, {0xA}},
    {129, 129, kT5557,         Header::kByFormat,    kE128, kNone,       F::kStepTag, {0x9}},
    {130, 130, kS50,           Header::kByFormat,    kE130, kNone,       F::kS50Electric, {'A'}, kDirect},
    {131, 131, kS50,           Header::kByFormat,    kE130, kUntariffed, F::kS50Electric, {'C'}, kDirect},

    Retired({201, 202, {}, Header::kNone, {}, kNone, F::kUnknown}),
    // The water records count tenths unless their unit says otherwise, and take 56 bytes each.
    {203, 203, kSle4442,       Header::kSle4442,     kW203, kNone,       F::kW203, {0xFA}},
    {204, 204, kSle4442,       Header::kSle4442,     kW203, kNone,       F::kW203, {.letter = 0xF5, .size = 40}},
    {205, 205, kSle4442,       Header::kSle4442,     kW203, kNone,       F::kW203, {.letter = 0xF5, .form = Record::kWithHoardQty}},
    {206, 206, kSle4442,       Header::kSle4442,     kW203, kNone,       F::kW203, {.letter = 0xFA, .form = Record::kWithHoardQty}},
    {207, 207, kSle4442,       Header::kSle4442,     kW203, kNone,       F::kW203, {0xFA, 100}},
    {208, 208, kSle4442,       Header::kSle4442,     kW203, kNone,       F::kW203, {0xFA, 1}},
    {209, 209, kSle4442,       Header::kSle4442,     kW203, kNone,       F::kW203, {.letter = 0xFA, .unit = 1, .form = Record::kWide}},
    {211, 211, kInfraredLong,  Header::kInfrared,    kW211, kNone,       F::kKeyPressWater, {.letter = 'C', .size = 40}},
    {213, 213, kT5557,         Header::kDigitsT5557, kW213, kNone},
    {214, 214, kT5557,         Header::kByFormat,    kW214, kNone,       F::kNibbleTag},
    {215, 215, kT5557,         Header::kByFormat,    kW215, kNone,       F::kStepTag},
    {216, 216, kT5557,         Header::kByFormat,    kW216, kNone,       F::kStepTag, {0x3}},
    {217, 217, kT5557,         Header::kByFormat,    kW216, kNone,       F::kStepTag, {0x6}},
    {218, 218, kT5557,         Header::kDecimalT5557, kW218, kNone},
    {219, 219, kS50,           Header::kByFormat,    kW219, kNone,       F::kS50Water, {0xFA, 1000}, kDirect},
    {237, 237, kS50,           Header::kByFormat,    kW219, kNone,       F::kS50Water, {0xF8, 100}, kDirect},
    {238, 238, kS50,           Header::kByFormat,    kW219, kNone,       F::kS50Water, {.letter = 0xFA, .unit = 100, .form = w219::kCountsBought}, kDirect},

    // Types 302 and 312 mark their requests with a 'Z'. The unit is the counts of one unit.
    {301, 301, kAt24c02,       Header::kThirdFamily, kO301, kNone,       F::kO301, {0, 10}},
    {302, 302, kAt24c02,       Header::kThirdFamily, kO301, kNone,       F::kO301, {'Z', 10}},
    {303, 303, kAt24c02,       Header::kThirdFamily, kO301, kNone,       F::kO301, {0, 1}},
    {311, 311, kSle4442,       Header::kSle4442,     kO311, kNone,       F::kO311},
    {312, 312, kSle4442,       Header::kSle4442,     kO311, kNone,       F::kO311, {'Z'}},
    {313, 313, kSle4442,       Header::kSle4442,     kO311, kNone,       F::kO311},
    {320, 320, kInfraredLong,  Header::kInfrared,    kO320, kNone,       F::kKeyPressWater, {.letter = 'C', .size = 40}},

    // Served by other makers' libraries.
    {132, 133, kS50,           Header::kByFormat,    kE132, kLibrary,    F::kQb, {}, kDirect},
    {134, 135, kInfraredLong,  Header::kByFormat,    kE134, kLibrary,    F::kInfraStep, {}, kDirect},
    {221, 221, kWireless,      Header::kByFormat,    kW221, kNone,       F::kWirelessWater, {}, kDirect, WriteW221List},
    {222, 222, kS50,           Header::kByFormat,    kW222, kNone,       F::kTimeCtrl, {}, kDirect},
    {234, 234, kInfraredLong,  Header::kByFormat,    kW234, kNone,       F::kInfraStep, {}, kDirect},
    {235, 235, kWireless,      Header::kByFormat,    kW235, kNone,       F::kWirelessStep, {}, kDirect},
    {236, 236, kS50,           Header::kByFormat,    kW222, kNone,       F::kTimeCtrl, {}, kDirect},

    // Of these we know neither medium nor header.
    {170, 170, {}, Header::kNone, kE170, kLibrary, F::kYh,      {}, kWholeList, WriteE170List},
    {171, 171, {}, Header::kNone, kE171, kLibrary, F::kYh,      {}, kWholeList, WriteE171List},
    {172, 172, {}, Header::kNone, kE171, kLibrary, F::kUnknown, {}, kWholeList, WriteE171List},
    {175, 175, {}, Header::kNone, kE175, kLibrary, F::kUnknown, {}, kWholeList, WriteE175List},
    {224, 224, {}, Header::kNone, kW224, kNone,    F::kUnknown, {}, kWholeList, WriteW224List},
    {230, 230, {}, Header::kNone, kW230, kNone,    F::kJd4442,  {}, kWholeList, WriteW230List},
    {250, 251, {}, Header::kNone, kW250, kNone,    F::kUnknown, {}, kWholeList, WriteW250List},
};
// clang-format on

static_assert(std::ranges::none_of(kMeterTypes,
                                   [](const MeterType& type) {
                                     return type.scale == Scale::kUnstated;
                                   }),
              "A row without its scale rule");

// FindMeterType takes the first row that holds a number, so a second one would never be reached.
constexpr bool EachNumberHasOneRow() {
  for (const MeterType& type : kMeterTypes) {
    if (type.first > type.last) return false;
    for (const MeterType& other : kMeterTypes) {
      if (&type != &other && type.first <= other.last && other.first <= type.last) return false;
    }
  }
  return true;
}
static_assert(EachNumberHasOneRow(), "A type number in two rows, or a row whose range is empty");

constexpr MeterType kUnknown{};

template <class Record>
const FormatMark* MarkOf(const MeterType& type) {
  return type.FormatFor<Record>().mark;
}

}  // namespace

Mark<2> FormatMark::Of(const MeterType& type) const {
  uint8_t of_type[2] = {bytes[0], bytes[1]};
  if (letter) of_type[*letter] = type.variant.letter;
  return {at, of_type};
}

const MeterType& FindMeterType(int32_t number) {
  for (const MeterType& type : kMeterTypes) {
    if (InRange(number, type.first, type.last)) return type;
  }
  return kUnknown;
}

std::span<const MeterType> AllMeterTypes() { return kMeterTypes; }

int32_t FindMeterTypeByLetter(decltype(Format<TEData>::read) read, int32_t letter) {
  for (const MeterType& type : kMeterTypes) {
    if (type.FormatFor<TEData>().read == read && type.variant.letter == letter) return type.first;
  }
  return 0;
}

std::vector<Mark<2>> Sle4442FormatMarks() {
  std::vector<Mark<2>> marks;
  for (const MeterType& type : kMeterTypes) {
    if (type.medium != kSle4442) continue;
    for (const FormatMark* mark :
         {MarkOf<TEData>(type), MarkOf<TWData>(type), MarkOf<TOData>(type)}) {
      if (mark != nullptr) marks.push_back(mark->Of(type));
    }
  }
  return marks;
}

int32_t RatioOf(const TEData& rec) {
  switch (FindMeterType(rec.MeterType).scale) {
    case kMultiply:
    case kIfAny:
      return rec.Multiply;
    // With a step tariff the meter is told the ratio, and applies it itself.
    case kUntariffed:
      return rec.StepMode == 0 ? rec.Multiply : 1;
    default:
      return 1;
  }
}

int32_t SaleRatioOf(const TEData& rec) {
  return FindMeterType(rec.MeterType).scale == kSaleOnly ? rec.Multiply : RatioOf(rec);
}

}  // namespace vorn::cardlib
