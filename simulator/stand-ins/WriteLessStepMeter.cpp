/*
 * Stands in for the wireless step-tariff library, with each call answered by the script held under
 * its dotted name. The record functions pass one address, through which a script reads the request
 * and writes its reply in place. The setting-card functions pass plain numbers, except that the
 * date of WriteCard_Less_Step_SetDatetime goes as text. The names keep their uneven capitals,
 * since a script is matched by them.
 */
#include "outside/WriteLessStepMeter.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall LessStep_Read_Less_Step_Card_Public(StepRecord* record) {
  return Outside().Answer("WriteLessStepMeter.Read_Less_Step_Card_Public", {ByAddress(record)});
}

int32_t __stdcall LessStep_Read_Less_Step_Water(StepRecord* record) {
  return Outside().Answer("WriteLessStepMeter.Read_Less_Step_Water", {ByAddress(record)});
}

int32_t __stdcall LessStep_Write_Less_STEP_Water(StepRecord* record) {
  return Outside().Answer("WriteLessStepMeter.Write_Less_STEP_Water", {ByAddress(record)});
}

int32_t __stdcall LessStep_Writecard_Less_Step_Check(int32_t area_code) {
  return Outside().Answer("WriteLessStepMeter.Writecard_Less_Step_Check", {area_code});
}

int32_t __stdcall LessStep_Writecard_Less_Step_Clear(int32_t area_code, int32_t times) {
  return Outside().Answer("WriteLessStepMeter.Writecard_Less_Step_Clear", {area_code, times});
}

int32_t __stdcall LessStep_WriteCard_Less_Step_SetDatetime(int32_t area_code,
                                                           const char* date_time) {
  return Outside().Answer("WriteLessStepMeter.WriteCard_Less_Step_SetDatetime",
                          {area_code, date_time});
}
