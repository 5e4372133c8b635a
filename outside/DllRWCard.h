// DllRWCard reads and writes system cards. Its functions answer with a Boolean of one byte, and
// leave the reason of a failure in `error`.
#pragma once

#include <cstddef>
#include <cstdint>

struct RwParamBlock {
  int32_t Port;
  int32_t Baud;
  int32_t ModeA;
  int32_t ModeB;
  char AuthCode[20];
  int32_t SystemCode;
  int32_t Operation;
  int32_t Tariff;
  int32_t Fixed48;
  uint8_t Reserved52[4];
  int32_t MetOrder;
  char CardNumber[24];
  int32_t TradeTimes;
  double LastBuyQty;
  uint8_t Reserved96[8];
  double AlertLevel2;
  double HoardQty;
  uint8_t Reserved120[16];
  char Date[7];  // yymmdd
  char Time[7];  // hhnnss
  uint8_t Reserved150[2];
  double TotalDosage;
  double OpeningQty;
  uint8_t Reserved168[8];
  double Price1;
  int32_t Amount1;
  uint8_t Reserved188[4];
  double Price2;
  int32_t Amount2;
  uint8_t Reserved204[4];
  double Price3;
  int32_t Amount3;
  uint8_t Reserved220[4];
  double Price4;
  uint8_t Reserved232[16];
  char StepDate[7];  // yymmdd
  uint8_t Reserved255;
};
static_assert(sizeof(RwParamBlock) == 256 && offsetof(RwParamBlock, CardNumber) == 60 &&
              offsetof(RwParamBlock, Date) == 136 && offsetof(RwParamBlock, Price1) == 176 &&
              offsetof(RwParamBlock, StepDate) == 248);

struct RwDataBlock {
  char StatusCode[3];
  char CardNumber[29];
  double AlertLevel2;
  double HoardQty;
  double Overdraft;
  uint8_t Reserved56[8];
  double LastBuyQty;
  double TotalDosage;
  int32_t TradeTimes;
  uint8_t Reserved84[4];
  double Surplus;
  double UseTotal;
  char Status1[4];
  int32_t Status2;
  int32_t Status3;
  uint8_t Reserved116[204];
};
static_assert(sizeof(RwDataBlock) == 320 && offsetof(RwDataBlock, LastBuyQty) == 64 &&
              offsetof(RwDataBlock, Status1) == 104);

extern "C" {

uint8_t __stdcall Rw_ReadSystemCardInfo(RwParamBlock* params, RwDataBlock* data, int32_t* error);
uint8_t __stdcall Rw_WriteSystemCard(RwParamBlock* params, int32_t* error);
uint8_t __stdcall Rw_RecySystemCardRW(RwParamBlock* params, int32_t* error);
}
