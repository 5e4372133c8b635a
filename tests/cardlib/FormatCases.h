// What the format tests hold for every row of the type table: each format of a medium has its
// test, which knows the format by its lowest type, and each type of a format is among the cases of
// its test. Both fail for a row that they do not know, so a new type or format cannot go untried.
#pragma once

#include <gtest/gtest.h>

#include <set>

#include "cardlib/cards/MeterTypes.h"

namespace vorn::test {

// Their rows name our record and the other maker's library, which MakersTest tries.
inline bool ServedByAnotherMaker(const cardlib::MeterType& type) {
  using enum cardlib::Family;
  switch (type.family) {
    case kQb:
    case kInfraStep:
    case kYh:
    case kWirelessWater:
    case kWirelessStep:
    case kTimeCtrl:
    case kJd4442:
      return true;
    default:
      return type.write_list != nullptr;
  }
}

// Types whose cards one of our functions reads or writes: a type that shares them shares the
// format's cases, whatever its layout or mark.
inline bool SharesAFunction(const cardlib::MeterType& type, const cardlib::MeterType& other) {
  if (type.format.index() != other.format.index()) return false;
  return std::visit(
      [&]<class Format>(const Format& format) {
        if constexpr (std::is_same_v<Format, std::monostate>) {
          return false;
        } else {
          const Format& of_other = std::get<Format>(other.format);
          return (format.read != nullptr && format.read == of_other.read) ||
                 (format.write != nullptr && format.write == of_other.write);
        }
      },
      type.format);
}

// For a test whose cases are by type: a type of the format of `lowest` that it did not try.
inline void ExpectACaseForEachTypeOfTheFormatOf(int32_t lowest, const std::set<int32_t>& tried) {
  const cardlib::MeterType& format = cardlib::FindMeterType(lowest);
  ASSERT_EQ(format.first, lowest) << "no row of type " << lowest;
  for (const cardlib::MeterType& type : cardlib::AllMeterTypes()) {
    if (SharesAFunction(type, format)) {
      EXPECT_TRUE(tried.contains(type.first))
          << "type " << type.first << " shares the format of " << lowest << " without its case";
    }
  }
}

// For a file of format tests: a type of our own on these media whose format none of its tests,
// known by their lowest types, serves.
inline void ExpectATestForEachFormatOn(const std::set<cardlib::CardKind>& media,
                                       const std::set<int32_t>& tested) {
  for (const cardlib::MeterType& type : cardlib::AllMeterTypes()) {
    if (!type.medium || !media.contains(*type.medium) || ServedByAnotherMaker(type)) continue;
    if (type.format.index() == 0) continue;  // A type with setting cards alone.
    const bool known = std::ranges::any_of(tested, [&](int32_t lowest) {
      return SharesAFunction(type, cardlib::FindMeterType(lowest));
    });
    EXPECT_TRUE(known) << "type " << type.first << " has a format that no test here knows";
  }
}

}  // namespace vorn::test
