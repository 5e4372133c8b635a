/*
 * Stands in for the time-control meter library, so that tests script its answers. Each function
 * passes a dotted name and its arguments to Outside() and returns the answer unchanged. A test
 * scripts by that same name, so the text here and in the tests must agree letter for letter.
 * Records go by address, which lets a script fill the caller's own record before the call returns.
 */
#include "outside/TimeCtrlInterFace.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall TimeCtrl_Read_TimeCtrl_Water(TimeCtrlRecord* record) {
  return Outside().Answer("TimeCtrlInterFace.Read_TimeCtrl_Water", {ByAddress(record)});
}

int32_t __stdcall TimeCtrl_Write_TimeCtrl_Water(TimeCtrlRecord* record) {
  return Outside().Answer("TimeCtrlInterFace.Write_TimeCtrl_Water", {ByAddress(record)});
}

int32_t __stdcall TimeCtrl_Writecard_Check(int32_t meter_type, int32_t area_code) {
  return Outside().Answer("TimeCtrlInterFace.Writecard_Check", {meter_type, area_code});
}

int32_t __stdcall TimeCtrl_Writecard_Clear(int32_t meter_type, int32_t area_code, int32_t times) {
  return Outside().Answer("TimeCtrlInterFace.Writecard_Clear", {meter_type, area_code, times});
}

int32_t __stdcall TimeCtrl_Writecard_ModifyDate(int32_t meter_type, int32_t area_code,
                                                double date_time) {
  return Outside().Answer("TimeCtrlInterFace.Writecard_ModifyDate",
                          {meter_type, area_code, date_time});
}

int32_t __stdcall TimeCtrl_Writecard_FM_Test(int32_t meter_type, int32_t area_code) {
  return Outside().Answer("TimeCtrlInterFace.Writecard_FM_Test", {meter_type, area_code});
}
