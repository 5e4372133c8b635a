#pragma once

#include <cstdint>

namespace vorn::platform {

// An unpredictable whole number from 0 up to, but not including, `limit`.
uint32_t RandomBelow(uint32_t limit);

}  // namespace vorn::platform
