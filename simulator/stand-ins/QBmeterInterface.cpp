#include "outside/QBmeterInterface.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall QbMeter_Read_QB_Elec(QbRecord* record) {
  return Outside().Answer("QBmeterInterface.Read_QB_Elec", {ByAddress(record)});
}

int32_t __stdcall QbMeter_Write_QB_Elec(QbRecord* record) {
  return Outside().Answer("QBmeterInterface.Write_QB_Elec", {ByAddress(record)});
}

int32_t __stdcall QbMeter_Read_QB_Water(QbRecord* record) {
  return Outside().Answer("QBmeterInterface.Read_QB_Water", {ByAddress(record)});
}

int32_t __stdcall QbMeter_Write_QB_Water(QbRecord* record) {
  return Outside().Answer("QBmeterInterface.Write_QB_Water", {ByAddress(record)});
}

int32_t __stdcall QbMeter_Writecard_Clear(int32_t meter_type, int32_t area_code, int32_t times) {
  return Outside().Answer("QBmeterInterface.Writecard_Clear", {meter_type, area_code, times});
}

int32_t __stdcall QbMeter_Writecard_Check(int32_t meter_type, int32_t area_code) {
  return Outside().Answer("QBmeterInterface.Writecard_Check", {meter_type, area_code});
}

int32_t __stdcall QbMeter_Writecard_SetNo(int32_t meter_type, int32_t water_no) {
  return Outside().Answer("QBmeterInterface.Writecard_SetNo", {meter_type, water_no});
}

int32_t __stdcall QbMeter_Writecard_ModifyDate(int32_t meter_type, int32_t area_code,
                                               double date_time) {
  return Outside().Answer("QBmeterInterface.Writecard_ModifyDate",
                          {meter_type, area_code, date_time});
}
