// YHMeterInterFace serves the electricity meters of types 171 and 172, and takes the card library's
// own records. 0 is success.
#pragma once

#include <cstdint>

#include "include/VornMeter.h"

constexpr int32_t kYhReaderCode = 2;

// Null marks an absent record.
struct YhRecordList {
  const TEData* Electric;
  const TWData* Water[4];
  const TOData* Third[6];
};
static_assert(sizeof(YhRecordList) == 11 * sizeof(void*));

extern "C" {

// The port reads "com1".
int32_t __stdcall YH_Read_Elc_Card(TEData* record, int32_t reader_code, const char* port);
int32_t __stdcall YH_Write_Card(YhRecordList records, int32_t reader_code, const char* port);
}
