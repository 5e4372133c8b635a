#include "outside/OMeterInterFace.h"

#include "simulator/Scripted.h"
#include "simulator/stand-ins/FunctionTexts.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;
using vorn::sim::TextsByAddress;

int32_t __stdcall Read_Oth_CardID(OthCardRecord* record, int32_t reader, const char* port) {
  return Outside().Answer("OMeterInterFace.Read_Oth_CardID", {ByAddress(record), reader, port});
}

int32_t __stdcall Read_Oth_Card(OthCardRecord* record, int32_t reader, const char* port) {
  return Outside().Answer("OMeterInterFace.Read_Oth_Card", {ByAddress(record), reader, port});
}

int32_t __stdcall Write_Oth_Card(OthCardRecord* record, int32_t reader, const char* port) {
  return Outside().Answer("OMeterInterFace.Write_Oth_Card", {ByAddress(record), reader, port});
}

int32_t __stdcall Write_Oth_Func_Card(int32_t function, FunctionTexts* texts, int32_t reader,
                                      const char* port) {
  return Outside().Answer("OMeterInterFace.Write_Oth_Func_Card",
                          {function, TextsByAddress(texts), reader, port});
}
