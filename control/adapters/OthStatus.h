// The state bits of the meters behind OMeterInterFace, in words. Of several faults one is named.
#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::control {

std::string_view OthElectricityStatus(uint8_t vendor_id, uint16_t meter_type, int32_t state_bits);
std::string_view OthWaterStatus(int32_t state_bits);

}  // namespace vorn::control
