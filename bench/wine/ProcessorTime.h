// The processor time that the whole process has used so far, in kernel and user mode.
#pragma once

#include <windows.h>

#include <chrono>
#include <cstdint>

namespace vorn::test {

using Milliseconds = std::chrono::duration<double, std::milli>;

inline Milliseconds ProcessorTime() {
  FILETIME created{}, ended{}, kernel{}, user{};
  GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user);
  const auto count = [](const FILETIME& time) {
    return static_cast<double>(uint64_t{time.dwHighDateTime} << 32 | time.dwLowDateTime);
  };
  return Milliseconds((count(kernel) + count(user)) / 1e4);
}

}  // namespace vorn::test
