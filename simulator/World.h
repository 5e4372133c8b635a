// The simulated world is a set of devices, each reached through a function such as Slot() or
// Faults(). None of it is ever shipped.
#pragma once

#include <functional>
#include <memory>

namespace vorn::sim {

// Puts every device back as it was at the start.
void ResetWorld();

void OnReset(std::function<void()> reset);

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
