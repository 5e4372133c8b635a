#include "common/Numbers.h"

#include <cmath>
#include <limits>

namespace vorn {

bool IsRoundable(double value) { return std::fabs(value) < 0x1p63; }

// Not nearbyint(), which would follow whatever rounding mode the host has set.
int64_t Round(double value) {
  const int64_t whole = Trunc(value);
  const double fraction = std::fabs(value - static_cast<double>(whole));
  if (fraction < 0.5 || (fraction == 0.5 && whole % 2 == 0)) return whole;
  return value < 0 ? whole - 1 : whole + 1;
}

int64_t Trunc(double value) {
  if (!IsRoundable(value)) throw std::range_error("A number is out of range");
  return static_cast<int64_t>(value);
}

float ToSingle(double value) {
  if (!(std::fabs(value) <= std::numeric_limits<float>::max())) {
    throw std::range_error("A number is out of range");
  }
  return static_cast<float>(value);
}

}  // namespace vorn
