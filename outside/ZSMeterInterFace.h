// ZSMeterInterFace serves the cards of one maker, each for a single meter. 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "outside/FunctionTexts.h"

struct ZsCardRecord {
  uint8_t Reserved0[8];
  double LastBuyQty;
  int64_t CardNo;
  uint8_t Reserved24[4];
  int32_t SysCode;
  uint8_t Reserved32[8];
  int32_t CurrentLoad;  // The request's number times 1000.
  int32_t Met_Const;
  uint8_t Reserved48[8];
  double AlertLevel2;
  int32_t TradeTimes;
  uint8_t Reserved68[4];
  double TotalDosage;
  uint8_t Reserved80[140];
  int32_t ReadMark;  // 1 while the meter has not taken the purchase.
  uint8_t Reserved224[8];
};
static_assert(sizeof(ZsCardRecord) == 232 && offsetof(ZsCardRecord, SysCode) == 28 &&
              offsetof(ZsCardRecord, TradeTimes) == 64 && offsetof(ZsCardRecord, ReadMark) == 220);

// The last argument of every call.
constexpr int32_t kZsReader = 2;

extern "C" {

// These count the ports from 0.
int32_t __stdcall ZS_ReadCard_ID(int32_t port, int32_t* sys_code, int32_t* card_no, int32_t reader);
int32_t __stdcall ZS_ReadCard(int32_t port, ZsCardRecord* record, int32_t reader);
int32_t __stdcall ZS_WriteCard(int32_t port, ZsCardRecord* record, int32_t reader);

// This one counts them from 1.
int32_t __stdcall ZS_WriteFuncCard(int32_t port, int32_t function, FunctionTexts* texts,
                                   int32_t reader);
}
