// Dates as hosts pass them: days since 30 December 1899, the fraction being the time of day.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace vorn {

using platform::CivilTime;

// Nothing unless it is a real date of the years 1 to 9999 and a real time of day.
std::optional<double> EncodeDate(const CivilTime& time);

// To the second. Throws on a number that is no date of the years 1 to 9999.
CivilTime DecodeDate(double date);

int DaysInMonth(int year, int month);

double Now();

// YYYY-MM-DD with an optional HH:NN:SS in every locale, and the user's own format as well.
std::optional<double> ParseDateTime(std::string_view text);

// YYYY-MM-DD
std::string FormatDate(double date);

// YYYY-MM-DD HH:NN:SS
std::string FormatDateTime(double date);

}  // namespace vorn
