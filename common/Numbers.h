// Range tests and rounding. The conversions throw std::range_error on a number that is not finite
// or does not fit, so none is ever cut silently.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <utility>

namespace vorn {

constexpr bool InRange(int64_t value, int64_t low, int64_t high) {
  return value >= low && value <= high;
}

template <class To, class From>
constexpr To Narrow(From value) {
  if (!std::in_range<To>(value)) throw std::range_error("A number is out of range");
  return static_cast<To>(value);
}

// Whether Round() and Trunc() can take the number.
bool IsRoundable(double value);

// The nearest whole number, halves going to the even neighbour.
int64_t Round(double value);

// The whole number toward zero.
int64_t Trunc(double value);

// The nearest single-precision number.
float ToSingle(double value);

}  // namespace vorn
