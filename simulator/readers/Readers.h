#pragma once

#include <cstdint>

namespace vorn::sim {

// Plugs the card library's reader of this type into the native build's computer; a serial one goes
// to COM1. Its cards are in Slot(), and InfraredMeter() stands before its infrared head.
void PlugInReader(int32_t reader_type);

}  // namespace vorn::sim
