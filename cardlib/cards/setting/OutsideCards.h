// The setting cards for which another maker's library wants a record or a port of its own. Each
// refuses with that library's answer.
#pragma once

#include <cstdint>

#include "cardlib/cards/setting/TMeterManagerCard.h"
#include "outside/JD4442_InterFace.h"

namespace vorn::cardlib {

void WriteQbCheckCard(int32_t type, int32_t area, int32_t check_mode);
void WriteQbClearCard(int32_t type);
void WriteQbLimitsCard(int32_t type, int32_t area, const MeterLimits& limits, int64_t meter_no);
void WriteQbHoardCard(int32_t type, int32_t max_hoard);

void WriteYhCheckCard(int32_t port, int32_t type, int32_t area, int32_t check_mode);
void WriteYhClearCard(int32_t port, int32_t type, int32_t area, int32_t yh_number);

void WriteJdCard(JdFunction function, int32_t parameter = 1, const char* text = nullptr);

}  // namespace vorn::cardlib
