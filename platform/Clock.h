#pragma once

#include <chrono>

namespace vorn::platform {

using Duration = std::chrono::microseconds;

// A date and a time of day in the local time zone.
struct CivilTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;

  bool operator==(const CivilTime&) const = default;
};

// The time since some fixed moment. It neither goes backwards nor wraps.
Duration Elapsed();

void Sleep(Duration duration);

CivilTime LocalTime();

}  // namespace vorn::platform
