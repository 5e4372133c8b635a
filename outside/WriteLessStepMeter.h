// WriteLessStepMeter serves the wireless step-tariff water meters of type 235, through a reader of
// its own. 0 is success.
#pragma once

#include <cstdint>

#include "outside/StepRecord.h"

extern "C" {

// The card's header alone.
int32_t __stdcall LessStep_Read_Less_Step_Card_Public(StepRecord* record);

int32_t __stdcall LessStep_Read_Less_Step_Water(StepRecord* record);
int32_t __stdcall LessStep_Write_Less_STEP_Water(StepRecord* record);

// Setting cards. The date reads YYYY-MM-DD HH:NN:SS.
int32_t __stdcall LessStep_Writecard_Less_Step_Check(int32_t area_code);
int32_t __stdcall LessStep_Writecard_Less_Step_Clear(int32_t area_code, int32_t times);
int32_t __stdcall LessStep_WriteCard_Less_Step_SetDatetime(int32_t area_code,
                                                           const char* date_time);
}
