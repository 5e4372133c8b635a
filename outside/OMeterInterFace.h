// OMeterInterFace serves the cards of several makers, told apart by a maker code. 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>

#include "outside/FunctionTexts.h"

enum OthOper : int32_t { kOthOpenAccount = 1, kOthSell = 2, kOthReplaceCard = 4 };

// The defaults are what the library expects in a block that is not in use.
struct OthMeterBlock {
  int32_t Oper = 0;
  int32_t Reserved4 = 0;
  int32_t BlockOrder = 0;
  uint8_t Padding12[4] = {};
  double AlertLevel1 = 10;
  double AlertLevel2 = 0;
  int32_t TradeTimes = 0;
  uint8_t Padding36[4] = {};
  double TotalDosage = 0;
  double LastBuyQty = 0;
  double Reserved56[2] = {};
  int32_t MeterMode = 0;
  uint8_t Padding76[4] = {};
  double Price1 = 0;
  double CreatedAt = 0;
  uint8_t NotInserted = 1;
  uint8_t Padding97[3] = {};
  int32_t StateBits = 0;
  double Reserved104 = 0;
  int32_t Multiply = 1;
  int32_t CurrentLoad = 8800;
  int32_t Met_Const = 3200;
  uint8_t Padding124[4] = {};
  double StepPrices[4] = {};
  double StepAmounts[4] = {};
  double StepDateTime = 0;
  int32_t ParamVersion = 1;
  int32_t Reserved204 = 1;
  double HoardQty = 9000;
  double Overdraft = 0;
  char MeterCode[20] = {};
  uint16_t HeadID = 0;
  uint8_t Padding246[2] = {};
};
static_assert(sizeof(OthMeterBlock) == 248 && offsetof(OthMeterBlock, TradeTimes) == 32 &&
              offsetof(OthMeterBlock, NotInserted) == 96 &&
              offsetof(OthMeterBlock, StepPrices) == 128 && offsetof(OthMeterBlock, HeadID) == 244);

struct OthCardRecord {
  int32_t MakerCode = 0;
  int32_t SysCode = 0;
  int32_t CardType = 0;
  char CardNo[21] = {};
  uint8_t Padding33[7] = {};
  OthMeterBlock Blocks[4];
};
static_assert(sizeof(OthCardRecord) == 1032 && offsetof(OthCardRecord, Blocks) == 40);

// The last two arguments of every call.
constexpr int32_t kOthReader = 2;
constexpr char kOthPort[] = "com1";

extern "C" {

// Fills in the header of any maker's card, with its MakerCode.
int32_t __stdcall Read_Oth_CardID(OthCardRecord* record, int32_t reader, const char* port);

int32_t __stdcall Read_Oth_Card(OthCardRecord* record, int32_t reader, const char* port);
int32_t __stdcall Write_Oth_Card(OthCardRecord* record, int32_t reader, const char* port);
int32_t __stdcall Write_Oth_Func_Card(int32_t function, FunctionTexts* texts, int32_t reader,
                                      const char* port);
}
