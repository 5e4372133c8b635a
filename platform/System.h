#pragma once

namespace vorn::platform {

int WindowsMajorVersion();

// Keeps COM initialised on this thread while it lives. It undoes only what succeeded, so a host
// that chose another threading model keeps its own COM.
class ComScope {
 public:
  ComScope();
  ~ComScope();
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

}  // namespace vorn::platform
