/*
 * Stands in for the ZS meter library by passing each call to Outside() under its dotted name and
 * returning the scripted answer. Card records and the two identity outputs go by address, so a
 * script can fill them. The texts of a function card go through TextsByAddress instead of
 * ByAddress, while port, function and reader go as plain numbers.
 */
#include "outside/ZSMeterInterFace.h"

#include "simulator/Scripted.h"
#include "simulator/stand-ins/FunctionTexts.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;
using vorn::sim::TextsByAddress;

int32_t __stdcall ZS_ReadCard_ID(int32_t port, int32_t* sys_code, int32_t* card_no,
                                 int32_t reader) {
  return Outside().Answer("ZSMeterInterFace.ZS_ReadCard_ID",
                          {port, ByAddress(sys_code), ByAddress(card_no), reader});
}

int32_t __stdcall ZS_ReadCard(int32_t port, ZsCardRecord* record, int32_t reader) {
  return Outside().Answer("ZSMeterInterFace.ZS_ReadCard", {port, ByAddress(record), reader});
}

int32_t __stdcall ZS_WriteCard(int32_t port, ZsCardRecord* record, int32_t reader) {
  return Outside().Answer("ZSMeterInterFace.ZS_WriteCard", {port, ByAddress(record), reader});
}

int32_t __stdcall ZS_WriteFuncCard(int32_t port, int32_t function, FunctionTexts* texts,
                                   int32_t reader) {
  return Outside().Answer("ZSMeterInterFace.ZS_WriteFuncCard",
                          {port, function, TextsByAddress(texts), reader});
}
