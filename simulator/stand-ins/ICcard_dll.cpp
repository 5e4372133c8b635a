#include "outside/ICcard_dll.h"

#include "simulator/Scripted.h"

using vorn::sim::Outside;

int32_t __stdcall ICcard_Init_com(const char* settings) {
  return Outside().Answer("ICcard_dll.Init_com", {settings});
}

int32_t __stdcall ICcard_close_com() { return Outside().Answer("ICcard_dll.close_com", {}); }

int32_t __stdcall ICcard_Rcard(char* buffer, int32_t track) {
  return Outside().Answer("ICcard_dll.Rcard", {{buffer, kICcardBufferSize}, track});
}

int32_t __stdcall ICcard_Wcard(char* buffer, int32_t track) {
  return Outside().Answer("ICcard_dll.Wcard", {{buffer, kICcardBufferSize}, track});
}
