// QB_Hot_MeterInterface serves the RF-card heat meters of type 240, through a reader of its own.
// 0 is success.
#pragma once

#include <cstdint>

#include "outside/QbRecord.h"

extern "C" {

// The quantity of a sale is a number of days.
int32_t __stdcall QbHot_Read_QB_HOT_Water(QbRecord* record);
int32_t __stdcall QbHot_Write_QB_HOT_Water(QbRecord* record);

// Setting cards.
int32_t __stdcall QbHot_QB_HOT_Writecard_Clear(int32_t meter_type, int32_t area_code,
                                               int32_t times);
int32_t __stdcall QbHot_QB_HOT_Writecard_Check(int32_t meter_type, int32_t area_code);
int32_t __stdcall QbHot_QB_HOT_Writecard_ModifyDate(int32_t meter_type, int32_t area_code,
                                                    double date_time);
int32_t __stdcall QbHot_QB_HOT_Writecard_SetValve(int32_t mode, int32_t area_code, int32_t value);
}
