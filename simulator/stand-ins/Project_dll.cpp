#include "outside/Project_dll.h"

#include <bit>

#include "simulator/Scripted.h"

using vorn::sim::Outside;

const char* __stdcall Project_OPEN_COMMPORT(int32_t port, int32_t slot) {
  const auto address = Outside().Answer<uintptr_t>("Project_dll.OPEN_COMMPORT", {port, slot}, 0);
  return std::bit_cast<const char*>(address);
}

int32_t __stdcall Project_BUY_COMMPORT(const char* user_no, int32_t slot, int32_t trade_times,
                                       double quantity) {
  return Outside().Answer("Project_dll.BUY_COMMPORT", {user_no, slot, trade_times, quantity}, 0);
}
