// InfraStepMeter serves the infrared step-tariff meters of types 134, 135 and 234, through a reader
// of its own. 0 is success.
#pragma once

#include <cstdint>

#include "outside/StepRecord.h"

extern "C" {

int32_t __stdcall InfraStep_Read_Infra_Elec(StepRecord* record);
int32_t __stdcall InfraStep_Write_Infra_Elec(StepRecord* record);
int32_t __stdcall InfraStep_Read_Infra_Water(StepRecord* record);
int32_t __stdcall InfraStep_Write_Infra_Water(StepRecord* record);

// Setting cards. The date reads YYYY-MM-DD HH:NN:SS.
int32_t __stdcall InfraStep_Writecard_CBData(int32_t meter_type, int32_t area_code);
int32_t __stdcall InfraStep_Writecard_Check(int32_t meter_type, int32_t area_code);
int32_t __stdcall InfraStep_Writecard_Clear(int32_t meter_type, int32_t area_code, int32_t times);
int32_t __stdcall InfraStep_WriteCard_SetDatetime(int32_t meter_type, int32_t area_code,
                                                  const char* date_time);
}
