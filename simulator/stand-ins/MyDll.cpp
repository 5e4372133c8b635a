#include "outside/MyDll.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

int32_t __stdcall fn_iTReCard(int32_t zero, ItReadRecord* record, int32_t position) {
  return Outside().Answer("MyDll.fn_iTReCard", {zero, ByAddress(record), position});
}

int32_t __stdcall fn_iTClearCard(int32_t position) {
  return Outside().Answer("MyDll.fn_iTClearCard", {position});
}

int32_t __stdcall fn_iTWriteCard(int32_t mode, int32_t zero, ItWriteRecord* record,
                                 int32_t position) {
  return Outside().Answer("MyDll.fn_iTWriteCard", {mode, zero, ByAddress(record), position});
}
