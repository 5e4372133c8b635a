#include "outside/InfraStepMeter.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall InfraStep_Read_Infra_Elec(StepRecord* record) {
  return Outside().Answer("InfraStepMeter.Read_Infra_Elec", {ByAddress(record)});
}

int32_t __stdcall InfraStep_Write_Infra_Elec(StepRecord* record) {
  return Outside().Answer("InfraStepMeter.Write_Infra_Elec", {ByAddress(record)});
}

int32_t __stdcall InfraStep_Read_Infra_Water(StepRecord* record) {
  return Outside().Answer("InfraStepMeter.Read_Infra_Water", {ByAddress(record)});
}

int32_t __stdcall InfraStep_Write_Infra_Water(StepRecord* record) {
  return Outside().Answer("InfraStepMeter.Write_Infra_Water", {ByAddress(record)});
}

int32_t __stdcall InfraStep_Writecard_CBData(int32_t meter_type, int32_t area_code) {
  return Outside().Answer("InfraStepMeter.Writecard_CBData", {meter_type, area_code});
}

int32_t __stdcall InfraStep_Writecard_Check(int32_t meter_type, int32_t area_code) {
  return Outside().Answer("InfraStepMeter.Writecard_Check", {meter_type, area_code});
}

int32_t __stdcall InfraStep_Writecard_Clear(int32_t meter_type, int32_t area_code, int32_t times) {
  return Outside().Answer("InfraStepMeter.Writecard_Clear", {meter_type, area_code, times});
}

int32_t __stdcall InfraStep_WriteCard_SetDatetime(int32_t meter_type, int32_t area_code,
                                                  const char* date_time) {
  return Outside().Answer("InfraStepMeter.WriteCard_SetDatetime",
                          {meter_type, area_code, date_time});
}
