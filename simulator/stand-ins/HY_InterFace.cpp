#include "outside/HY_InterFace.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall HY_Read_Card_ID(int32_t* area_code, int64_t* card_no, int32_t port,
                                  int32_t reader_code) {
  return Outside().Answer("HY_InterFace.HY_Read_Card_ID",
                          {ByAddress(area_code), ByAddress(card_no), port, reader_code});
}

int32_t __stdcall HY_Read_W_Card(int32_t slot, double* surplus, double* used, int32_t port,
                                 int32_t reader_code) {
  return Outside().Answer("HY_InterFace.HY_Read_W_Card",
                          {slot, ByAddress(surplus), ByAddress(used), port, reader_code});
}

int32_t __stdcall HY_Write_W_Card(int32_t area_code, int64_t card_no, int32_t oper_mode,
                                  int32_t meter_type, int32_t slot, int32_t trade_times,
                                  double amount, int32_t alert_level2, int32_t hoard_qty,
                                  int32_t port, int32_t reader_code) {
  return Outside().Answer("HY_InterFace.HY_Write_W_Card",
                          {area_code, card_no, oper_mode, meter_type, slot, trade_times, amount,
                           alert_level2, hoard_qty, port, reader_code});
}

int32_t __stdcall HY_InitCard(int32_t port, int32_t reader_code) {
  return Outside().Answer("HY_InterFace.HY_InitCard", {port, reader_code});
}
