// Dates as the Windows user writes them. A date is a count of days since 30 December 1899.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

std::optional<double> ParseUserDateTime(std::string_view text);
std::string FormatUserDateTime(double date);

}  // namespace vorn::platform
