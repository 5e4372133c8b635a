// The compiler's thread library, which the C++ runtime brings into every binary, imports
// GetTickCount64. Windows XP lacks it and would refuse to load us, so the import is served here.
#include <windows.h>

#include "platform/Clock.h"

namespace vorn::platform {
namespace {

ULONGLONG WINAPI TickCount() { return Elapsed() / std::chrono::milliseconds(1); }

}  // namespace

ULONGLONG(WINAPI* tick_count_import)() __asm__("__imp__GetTickCount64@0") = TickCount;

}  // namespace vorn::platform
