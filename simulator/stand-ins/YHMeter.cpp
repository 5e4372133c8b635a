/*
 * Hands the record's address to the script named for the call, which may change the record before
 * it answers.
 */
#include "outside/YHMeter.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall Yh_Read_Card(YhCardRecord* record) {
  return Outside().Answer("YHMeter.Read_Card", {ByAddress(record)});
}

int32_t __stdcall Yh_Write_Card(YhCardRecord* record) {
  return Outside().Answer("YHMeter.Write_Card", {ByAddress(record)});
}
