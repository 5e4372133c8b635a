#pragma once

#include <cstdint>

namespace vorn::cardlib {

// How a reader that has both reaches a meter without a card slot.
enum class ReadMode : int32_t { kAsk = 0, kInfrared = 1, kWireless = 2 };

// Asks the user. Still kAsk when the window was closed without a choice.
ReadMode SelectReadMode();

}  // namespace vorn::cardlib
