/*
 * Passes both calls to their scripts; the written list comes by value, so its address is that of a
 * local copy and holds only until the call returns.
 */
#include "outside/YHMeterInterFace.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall YH_Read_Elc_Card(TEData* record, int32_t reader_code, const char* port) {
  return Outside().Answer("YHMeterInterFace.YH_Read_Elc_Card",
                          {ByAddress(record), reader_code, port});
}

int32_t __stdcall YH_Write_Card(YhRecordList records, int32_t reader_code, const char* port) {
  return Outside().Answer("YHMeterInterFace.YH_Write_Card",
                          {ByAddress(&records), reader_code, port});
}
