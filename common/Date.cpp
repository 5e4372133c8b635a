#include "common/Date.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

#include "common/Numbers.h"
#include "common/Text.h"
#include "platform/Locale.h"

namespace vorn {
namespace {

namespace chrono = std::chrono;

constexpr chrono::sys_days kDayZero = chrono::year(1899) / 12 / 30;
constexpr int kSecondsPerDay = 24 * 60 * 60;
constexpr int kFirstDay = -693'593;  // 1 January 1
constexpr int kLastDay = 2'958'465;  // 31 December 9999

// Whether the text has a digit wherever the pattern has a 9, and its other characters as they are.
bool HasShape(std::string_view text, std::string_view pattern) {
  return std::ranges::equal(text, pattern, [](char c, char wanted) {
    return wanted == '9' ? c >= '0' && c <= '9' : c == wanted;
  });
}

}  // namespace

std::optional<double> EncodeDate(const CivilTime& time) {
  if (!InRange(time.year, 1, 9999) || !InRange(time.month, 1, 12) ||
      !InRange(time.day, 1, DaysInMonth(time.year, time.month)) || !InRange(time.hour, 0, 23) ||
      !InRange(time.minute, 0, 59) || !InRange(time.second, 0, 59)) {
    return std::nullopt;
  }
  const chrono::sys_days day = chrono::year(time.year) / time.month / time.day;
  const auto days = static_cast<double>((day - kDayZero).count());
  const double fraction = (time.hour * 3600.0 + time.minute * 60.0 + time.second) / kSecondsPerDay;
  // Before day zero, the time of day still counts away from zero.
  return days < 0 ? days - fraction : days + fraction;
}

CivilTime DecodeDate(double date) {
  int64_t days = Trunc(date);
  // By way of milliseconds, so that 08:00 held as 0.333333333 is not taken for 07:59:59.
  auto seconds = static_cast<int>(
      Round(std::fabs(date - static_cast<double>(days)) * kSecondsPerDay * 1000) / 1000);
  days += seconds / kSecondsPerDay;
  seconds %= kSecondsPerDay;
  if (!InRange(days, kFirstDay, kLastDay)) throw std::range_error("Not a date");

  const chrono::year_month_day day = kDayZero + chrono::days(days);
  return {.year = static_cast<int>(day.year()),
          .month = static_cast<int>(static_cast<unsigned>(day.month())),
          .day = static_cast<int>(static_cast<unsigned>(day.day())),
          .hour = seconds / 3600,
          .minute = seconds / 60 % 60,
          .second = seconds % 60};
}

int DaysInMonth(int year, int month) {
  return static_cast<int>(static_cast<unsigned>((chrono::year(year) / month / chrono::last).day()));
}

double Now() { return EncodeDate(platform::LocalTime()).value(); }

std::optional<double> ParseDateTime(std::string_view text) {
  text = Trim(text);
  if (!HasShape(text, "9999-99-99") && !HasShape(text, "9999-99-99 99:99:99")) {
    return platform::ParseUserDateTime(text);
  }
  const auto number = [text](size_t first, size_t count) {
    return ParseInt32(Substring(text, first, count)).value_or(0);
  };
  return EncodeDate(
      {number(0, 4), number(5, 2), number(8, 2), number(11, 2), number(14, 2), number(17, 2)});
}

std::string FormatDate(double date) {
  const CivilTime time = DecodeDate(date);
  return PadZeroLeft(4, time.year) + '-' + PadZeroLeft(2, time.month) + '-' +
         PadZeroLeft(2, time.day);
}

std::string FormatDateTime(double date) {
  const CivilTime time = DecodeDate(date);
  return FormatDate(date) + ' ' + PadZeroLeft(2, time.hour) + ':' + PadZeroLeft(2, time.minute) +
         ':' + PadZeroLeft(2, time.second);
}

}  // namespace vorn
