#include "cardlib/cards/MeterTypes.h"

#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/makers/Makers.h"
#include "common/Numbers.h"

namespace vorn::cardlib {
namespace {

using enum CardKind;
using enum MultiplyRule;
using enum Writing;
using Header = HeaderLayout;
using Electric = Format<TEData>;
using Water = Format<TWData>;
using Third = Format<TOData>;

constexpr Electric kE101{ReadE101, WriteE101};
constexpr Electric kE103{ReadE103, WriteE103};
constexpr Electric kE120{ReadE120, WriteE120};
constexpr Electric kE122{ReadE122, WriteE122};
constexpr Electric kE130{ReadE130, WriteE130, CheckE130};
constexpr Water kW219{ReadW219, WriteW219, CheckW219};

constexpr Electric kE132{ReadE132, WriteE132, CheckE132};
constexpr Electric kE134{ReadE134, WriteE134, CheckE134};
constexpr Water kW222{ReadW222, WriteW222, CheckW222};
constexpr Water kW234{ReadW234, WriteW234, CheckW234};
constexpr Water kW235{ReadW235, WriteW235, CheckW235};
constexpr Water kW221{ReadW221, WriteW221};

// clang-format off
constexpr MeterType kMeterTypes[] = {
    {101, 101, kAt24c02,       Header::kAt24c02,     kE101, kRequired},
    {102, 102, kSle4442,       Header::kSle4442,     Electric{ReadE102, WriteE102}},
    {103, 103, kSle4442,       Header::kSle4442,     kE103, kAlwaysOne},
    {104, 104, kSle4442,       Header::kSle4442,     kE103, kRequired},
    {105, 105, kSle4442,       Header::kSle4442,     kE103, kAlwaysOne},
    {111, 111, kAt24c02,       Header::kAt24c02,     kE101, kRequired},
    {113, 113, kSle4442,       Header::kSle4442,     kE103, kAlwaysOne},
    {114, 114, kSle4442,       Header::kSle4442,     kE103, kRequired},
    {120, 120, kInfraredShort, Header::kInfrared,    kE120, kAlwaysOne},
    {121, 121, kInfraredShort, Header::kInfrared,    kE120, kRequired},
    {122, 122, kT5557,         Header::kLetterT5557, kE122},
    {123, 124, kT5557,         Header::kByFormat,    Electric{ReadE123, WriteE123}},
    {125, 125, kT5557,         Header::kByFormat,    {}},  // Has setting cards only.
    {127, 127, kT5557,         Header::kLetterT5557, kE122},
    {128, 129, kT5557,         Header::kByFormat,    Electric{ReadE128, WriteE128}},
    {130, 131, kS50,           Header::kByFormat,    kE130, kAny, kDirect},

    {203, 209, kSle4442,       Header::kSle4442,     Water{ReadW203, WriteW203}},
    {211, 211, kInfraredLong,  Header::kInfrared,    Water{ReadW211, WriteW211}},
    {213, 213, kT5557,         Header::kByFormat,    Water{ReadW213, WriteW213}},
    {214, 214, kT5557,         Header::kByFormat,    Water{ReadW214, WriteW214}},
    {215, 215, kT5557,         Header::kByFormat,    Water{ReadW215, WriteW215}},
    {216, 217, kT5557,         Header::kByFormat,    Water{ReadW216, WriteW216}},
    {218, 218, kT5557,         Header::kByFormat,    Water{ReadW218, WriteW218}},
    {219, 219, kS50,           Header::kByFormat,    kW219, kAny, kDirect},
    {237, 238, kS50,           Header::kByFormat,    kW219, kAny, kDirect},

    {301, 303, kAt24c02,       Header::kThirdFamily, Third{ReadO301, WriteO301}},
    {311, 313, kSle4442,       Header::kSle4442,     Third{ReadO311, WriteO311}},
    {320, 320, kInfraredLong,  Header::kInfrared,    Third{ReadO320, WriteO320}},

    // Served by other makers' libraries.
    {132, 133, kS50,           Header::kByFormat,    kE132, kAny, kDirect},
    {134, 135, kInfraredLong,  Header::kByFormat,    kE134, kAny, kDirect},
    {221, 221, kWireless,      Header::kByFormat,    kW221, kAny, kDirect, WriteW221List},
    {222, 222, kS50,           Header::kByFormat,    kW222, kAny, kDirect},
    {234, 234, kInfraredLong,  Header::kByFormat,    kW234, kAny, kDirect},
    {235, 235, kWireless,      Header::kByFormat,    kW235, kAny, kDirect},
    {236, 236, kS50,           Header::kByFormat,    kW222, kAny, kDirect},

    // Of these we know neither medium nor header.
    {170, 170, {}, Header::kNone, Electric{ReadE170}, kAny, kWholeList, WriteE170List},
    {171, 172, {}, Header::kNone, Electric{ReadE171}, kAny, kWholeList, WriteE171List},
    {175, 175, {}, Header::kNone, Electric{ReadE175}, kAny, kWholeList, WriteE175List},
    {224, 224, {}, Header::kNone, Water{ReadW224},    kAny, kWholeList, WriteW224List},
    {230, 230, {}, Header::kNone, Water{ReadW230},    kAny, kWholeList, WriteW230List},
    {250, 251, {}, Header::kNone, Water{ReadW250},    kAny, kWholeList, WriteW250List},
};
// clang-format on

constexpr MeterType kUnknown{};

}  // namespace

const MeterType& FindMeterType(int32_t number) {
  for (const MeterType& type : kMeterTypes) {
    if (InRange(number, type.first, type.last)) return type;
  }
  return kUnknown;
}

}  // namespace vorn::cardlib
