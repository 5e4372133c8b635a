#pragma once

#include <string_view>

namespace vorn::platform {

// Adds a message to the system's application event log. A log that cannot be written is no error.
void LogEvent(std::string_view source, std::string_view text);

}  // namespace vorn::platform
