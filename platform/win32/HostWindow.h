#pragma once

#include <windows.h>

namespace vorn::platform {

// The main window of the calling thread, or null in a host without windows.
HWND HostMainWindow();

// The module that this code is linked into.
HINSTANCE ThisModule();

}  // namespace vorn::platform
