// What the adapters share: values that must fit a library's record, and lists that it must take
// whole.
#pragma once

#include <cmath>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "cardlib/cards/RecordList.h"
#include "common/Numbers.h"
#include "common/Refusal.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

template <class Field>
Field FitOrRefuse(int64_t value, int32_t code) {
  Require(std::in_range<Field>(value), code);
  return static_cast<Field>(value);
}

// The libraries' quantities are signed, so what a negative one means is for them to say.
template <class Real>
Real FiniteOrRefuse(Real value, int32_t code) {
  Require(std::isfinite(value), code);
  return value;
}

inline int32_t RoundToInt32(double quantity, int32_t code) {
  Require(IsRoundable(quantity), code);
  return FitOrRefuse<int32_t>(Round(quantity), code);
}

// Passes on a library's answer other than 0 with an offset added, which never makes it a success.
inline void RequireZeroShifted(int32_t answer, int32_t offset) {
  const int64_t shifted = int64_t{answer} + offset;
  const bool tells = shifted != VORN_OK && std::in_range<int32_t>(shifted);
  Require(answer == 0, tells ? static_cast<int32_t>(shifted) : VORN_TRANSFER_FAILED);
}

// Refuses a list with a record of another family or meter type, which the library would never see.
template <class Record>
void RequireOnly(const RecordList& records, int32_t first_type, int32_t last_type) {
  records.ForEach([&]<class Other>(const Other& rec) {
    Require(std::is_same_v<Other, Record> && InRange(rec.MeterType, first_type, last_type),
            VORN_WRONG_FAMILY);
  });
}

// For the writers that take their water records from the first three entries.
inline void RequireNoFourthWater(const RecordList& records) {
  Require(records.water.back() == nullptr, VORN_BAD_SLOT);
}

}  // namespace vorn::cardlib
