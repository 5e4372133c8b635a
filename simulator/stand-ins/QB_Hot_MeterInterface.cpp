#include "outside/QB_Hot_MeterInterface.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall QbHot_Read_QB_HOT_Water(QbRecord* record) {
  return Outside().Answer("QB_Hot_MeterInterface.Read_QB_HOT_Water", {ByAddress(record)});
}

int32_t __stdcall QbHot_Write_QB_HOT_Water(QbRecord* record) {
  return Outside().Answer("QB_Hot_MeterInterface.Write_QB_HOT_Water", {ByAddress(record)});
}

int32_t __stdcall QbHot_QB_HOT_Writecard_Clear(int32_t meter_type, int32_t area_code,
                                               int32_t times) {
  return Outside().Answer("QB_Hot_MeterInterface.QB_HOT_Writecard_Clear",
                          {meter_type, area_code, times});
}

int32_t __stdcall QbHot_QB_HOT_Writecard_Check(int32_t meter_type, int32_t area_code) {
  return Outside().Answer("QB_Hot_MeterInterface.QB_HOT_Writecard_Check", {meter_type, area_code});
}

int32_t __stdcall QbHot_QB_HOT_Writecard_ModifyDate(int32_t meter_type, int32_t area_code,
                                                    double date_time) {
  return Outside().Answer("QB_Hot_MeterInterface.QB_HOT_Writecard_ModifyDate",
                          {meter_type, area_code, date_time});
}

int32_t __stdcall QbHot_QB_HOT_Writecard_SetValve(int32_t mode, int32_t area_code, int32_t value) {
  return Outside().Answer("QB_Hot_MeterInterface.QB_HOT_Writecard_SetValve",
                          {mode, area_code, value});
}
