// MyDll serves one maker's cards, which hold four meters, and finds its reader itself. 0 is
// success. Quantities are in tenths.
#pragma once

#include <cstddef>
#include <cstdint>

struct ItReadRecord {
  int32_t Reserved0;
  int32_t ReadMark;  // 0 while the meter has not taken the purchase.
  int32_t Reserved8;
  int32_t SysCode;
  int32_t CardNo;
  int32_t AlertLevel1;
  int32_t AlertLevel2;
  int32_t HoardQty;
  int32_t TradeTimes;
  int32_t LastBuyQty;
  int32_t Reserved40;
  int32_t UseTotal;
  int32_t Surplus;
  int32_t Reserved52[3];
};
static_assert(sizeof(ItReadRecord) == 64 && offsetof(ItReadRecord, Surplus) == 48);

struct ItWriteRecord {
  int32_t SysCode;
  int32_t CardNo;
  int32_t AlertLevel1;
  int32_t AlertLevel2;
  int32_t HoardQty;
  int32_t TradeTimes;
  int32_t LastBuyQty;
  int32_t Reserved28[2];
};
static_assert(sizeof(ItWriteRecord) == 36 && offsetof(ItWriteRecord, LastBuyQty) == 24);

enum ItWriteMode : int32_t { kItNewCard = 0, kItPurchase = 1 };

extern "C" {

// A meter's position is 1 to 4, and `zero` is always 0.
int32_t __stdcall fn_iTReCard(int32_t zero, ItReadRecord* record, int32_t position);
int32_t __stdcall fn_iTClearCard(int32_t position);
int32_t __stdcall fn_iTWriteCard(int32_t mode, int32_t zero, ItWriteRecord* record,
                                 int32_t position);
}
