#pragma once

#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "platform/Clock.h"

namespace vorn::platform {

// A time-out as Windows takes it: rounded up, and never negative or infinite.
inline DWORD ToMilliseconds(Duration duration) {
  const int64_t count = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
  return static_cast<DWORD>(std::clamp<int64_t>(count, 0, INT32_MAX));
}

}  // namespace vorn::platform
