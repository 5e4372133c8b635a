#include "platform/System.h"

#include <windows.h>

#include <objbase.h>

namespace vorn::platform {

int WindowsMajorVersion() {
  OSVERSIONINFOW version{};
  version.dwOSVersionInfoSize = sizeof version;
  return GetVersionExW(&version) ? static_cast<int>(version.dwMajorVersion) : 0;
}

ComScope::ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComScope::~ComScope() {
  if (initialised_) CoUninitialize();
}

}  // namespace vorn::platform
