/*
 * Keeps one map of ports, empty at first and after ResetWorld().
 */
#include "simulator/SerialLine.h"

#include "simulator/World.h"

namespace vorn::sim {

std::map<int32_t, SerialLine>& SerialLines() { return TheOne<std::map<int32_t, SerialLine>>(); }

}  // namespace vorn::sim
