// One meter, as QBmeterInterface and QB_Hot_MeterInterface take it.
#pragma once

#include <cstdint>

#include "outside/StepRecord.h"

struct QbRecord {
  StepRecord Meter;
  uint8_t Reserved208[96];
};
static_assert(sizeof(QbRecord) == 304);
