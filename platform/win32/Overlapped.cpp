#include "platform/win32/Overlapped.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>

namespace vorn::platform {

DWORD ToMilliseconds(Duration duration) {
  const int64_t count = std::chrono::ceil<std::chrono::milliseconds>(duration).count();
  return static_cast<DWORD>(std::clamp<int64_t>(count, 0, INT32_MAX));
}

Overlapped::Overlapped(HANDLE device)
    : device_(device), event_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  if (!event_) throw std::runtime_error("Cannot create an event");
  overlapped_.hEvent = event_.Get();
}

std::optional<DWORD> Overlapped::Finish(BOOL begun, Duration timeout) {
  if (!begun && GetLastError() != ERROR_IO_PENDING) return std::nullopt;
  const bool late =
      !begun && WaitForSingleObject(event_.Get(), ToMilliseconds(timeout)) != WAIT_OBJECT_0;
  if (late) CancelIo(device_);

  DWORD moved = 0;
  if (GetOverlappedResult(device_, &overlapped_, &moved, TRUE)) return moved;
  if (late && GetLastError() == ERROR_OPERATION_ABORTED) return moved;
  return std::nullopt;
}

}  // namespace vorn::platform
