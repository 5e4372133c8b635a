// The log of the latest call: entries in GBK, each ended by a zero byte. No call fails because the
// log cannot be written.
#pragma once

#include <string_view>

namespace vorn::codec {

// Replaces the log with the host's parameter text.
void StartLog(std::string_view parameters);

// Adds a message, and after it `raw` as it stands, to a log that exists.
void Log(std::string_view message, std::string_view raw = {});

}  // namespace vorn::codec
