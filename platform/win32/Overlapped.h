#pragma once

#include <windows.h>

#include <optional>

#include "platform/Clock.h"
#include "platform/win32/Handle.h"

namespace vorn::platform {

// A time-out as Windows takes it: rounded up, and never negative or infinite.
DWORD ToMilliseconds(Duration duration);

// One request to a device that was opened with FILE_FLAG_OVERLAPPED.
class Overlapped {
 public:
  explicit Overlapped(HANDLE device);

  OVERLAPPED* Get() { return &overlapped_; }

  // Takes the result of the call that began the request, and gives the bytes moved, or nothing when
  // it failed. At the time-out the request is cancelled and waited for, so that the driver is done
  // with the caller's buffer; it then counts as having moved what it had.
  std::optional<DWORD> Finish(BOOL begun, Duration timeout);

 private:
  HANDLE device_;
  Handle event_;
  OVERLAPPED overlapped_{};
};

}  // namespace vorn::platform
