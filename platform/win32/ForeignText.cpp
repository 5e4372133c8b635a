#include "platform/ForeignText.h"

#include <windows.h>

#include <algorithm>

namespace vorn::platform {
namespace {

// How many bytes from here on lie in one readable region.
size_t ReadableBytes(const char* address) {
  constexpr DWORD kReadable = PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                              PAGE_EXECUTE_READWRITE | PAGE_EXECUTE_WRITECOPY;
  MEMORY_BASIC_INFORMATION region{};
  if (VirtualQuery(address, &region, sizeof region) == 0 || region.State != MEM_COMMIT ||
      (region.Protect & kReadable) == 0 || (region.Protect & PAGE_GUARD) != 0) {
    return 0;
  }
  return region.RegionSize - (address - static_cast<const char*>(region.BaseAddress));
}

}  // namespace

std::string CopyForeignText(const char* text, size_t limit) {
  if (text == nullptr) return {};
  size_t readable = 0;
  while (readable < limit) {
    const size_t more = ReadableBytes(text + readable);
    if (more == 0) break;
    readable += std::min(more, limit - readable);
  }
  return {text, std::find(text, text + readable, '\0')};
}

}  // namespace vorn::platform
