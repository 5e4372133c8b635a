// QBmeterInterface serves the RF-card meters of types 130, 131 and 219, through a reader of its
// own. 0 is success.
#pragma once

#include <cstdint>

#include "outside/QbRecord.h"

extern "C" {

int32_t __stdcall QbMeter_Read_QB_Elec(QbRecord* record);
int32_t __stdcall QbMeter_Write_QB_Elec(QbRecord* record);
int32_t __stdcall QbMeter_Read_QB_Water(QbRecord* record);
int32_t __stdcall QbMeter_Write_QB_Water(QbRecord* record);

// Setting cards.
int32_t __stdcall QbMeter_Writecard_Clear(int32_t meter_type, int32_t area_code, int32_t times);
int32_t __stdcall QbMeter_Writecard_Check(int32_t meter_type, int32_t area_code);
int32_t __stdcall QbMeter_Writecard_SetNo(int32_t meter_type, int32_t water_no);
int32_t __stdcall QbMeter_Writecard_ModifyDate(int32_t meter_type, int32_t area_code,
                                               double date_time);
}
