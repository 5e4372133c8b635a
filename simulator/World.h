// The simulated world is a set of devices, each reached through a function such as Slot() or
// Faults(). None of it is ever shipped.
#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace vorn::sim {

// Puts every device back as it was at the start.
void ResetWorld();

void OnReset(std::function<void()> reset);

// One step of the world at a time, as a real computer takes system calls: the native platform and
// the stand-ins hold this while they drive a device, so that calls which overlap meet whole
// devices, as they would on Windows, and only a caller's own faults show. It is recursive, because
// a device may let a test call in again.
std::unique_lock<std::recursive_mutex> OneStep();

// The world's one device of a type. Call this only from that device's accessor, in the simulator's
// own sources: every Windows module would get a copy of its own.
template <class Device>
Device& TheOne() {
  static std::unique_ptr<Device> device;
  if (!device) {
    device = std::make_unique<Device>();
    OnReset([] { device.reset(); });
  }
  return *device;
}

}  // namespace vorn::sim
