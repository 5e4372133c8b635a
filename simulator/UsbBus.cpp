/*
 * Keeps one map of USB sockets by path, emptied by ResetWorld().
 */
#include "simulator/UsbBus.h"

#include "simulator/World.h"

namespace vorn::sim {

std::map<std::string, UsbSocket>& UsbSockets() {
  return TheOne<std::map<std::string, UsbSocket>>();
}

}  // namespace vorn::sim
