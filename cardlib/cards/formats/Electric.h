// What the electricity formats on memory cards and in the infrared exchange share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/Bytes.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

// The purchase count is one byte, and FF is an erased one.
constexpr int32_t kMaxTradeTimes = 254;

// The letter by which the meters of format E103 know their own cards.
constexpr uint8_t E103Letter(int32_t meter_type) {
  if (meter_type == 105) return 'B';
  return meter_type == 104 || meter_type == 114 ? 'C' : 'A';
}

// The load limit and the two alarm levels, in the order in which the writers test them.
void RequireLimitsFit(const TEData& rec, int32_t max_alert_level1);

// The meter's return area: twice a word and two bytes. The newer meters' bytes are reported one by
// one; of the older meters' only the larger of each pair.
void DecodeReturnBytes(ByteView image, size_t at, TEData& rec);
void DecodeReturnMaxima(ByteView image, size_t at, TEData& rec);

}  // namespace vorn::cardlib
