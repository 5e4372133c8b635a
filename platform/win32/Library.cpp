#include "platform/Library.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace vorn::platform {

Library::Library(const std::string& file_name) : module_(LoadLibraryW(ToWide(file_name).c_str())) {}

Library::~Library() {
  if (IsLoaded()) FreeLibrary(static_cast<HMODULE>(module_));
}

void* Library::Address(const char* name) const {
  if (!IsLoaded()) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), name));
}

}  // namespace vorn::platform
