#pragma once

#include <array>
#include <cstdint>

namespace vorn::sim {

// The contact-card reader behind the MWIC_32 stand-in.
struct ContactReader {
  int port = 1;  // The COM port that it is plugged into; 0 for none.
  int32_t open_handle = 0;
  int32_t last_handle = 0;
  std::array<uint8_t, 384> eeprom{};
};

ContactReader& MwicReader();

}  // namespace vorn::sim
