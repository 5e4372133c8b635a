#include "outside/DllRWCard.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

uint8_t __stdcall Rw_ReadSystemCardInfo(RwParamBlock* params, RwDataBlock* data, int32_t* error) {
  return Outside().Answer<uint8_t>("DllRWCard.ReadSystemCardInfo",
                                   {ByAddress(params), ByAddress(data), ByAddress(error)}, 0);
}

uint8_t __stdcall Rw_WriteSystemCard(RwParamBlock* params, int32_t* error) {
  return Outside().Answer<uint8_t>("DllRWCard.WriteSystemCard",
                                   {ByAddress(params), ByAddress(error)}, 0);
}

uint8_t __stdcall Rw_RecySystemCardRW(RwParamBlock* params, int32_t* error) {
  return Outside().Answer<uint8_t>("DllRWCard.RecySystemCardRW",
                                   {ByAddress(params), ByAddress(error)}, 0);
}
