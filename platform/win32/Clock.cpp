#include "platform/Clock.h"

#include <windows.h>

namespace vorn::platform {

Duration Elapsed() {
  LARGE_INTEGER count{};
  LARGE_INTEGER per_second{};
  QueryPerformanceCounter(&count);
  QueryPerformanceFrequency(&per_second);
  // Whole seconds first, so that the product cannot overflow on a machine that runs for years.
  return std::chrono::seconds(count.QuadPart / per_second.QuadPart) +
         Duration(count.QuadPart % per_second.QuadPart * 1'000'000 / per_second.QuadPart);
}

void Sleep(Duration duration) {
  if (duration <= Duration::zero()) return;
  ::Sleep(static_cast<DWORD>(std::chrono::ceil<std::chrono::milliseconds>(duration).count()));
}

CivilTime LocalTime() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace vorn::platform
