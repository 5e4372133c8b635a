// Project_dll serves the meters of types 175 and 224.
#pragma once

#include <cstdint>

extern "C" {

// Opens the port and describes one meter of the card, in a GBK text that the library owns:
// the kind of card, the user number and the purchase count, with a "/" between them.
const char* __stdcall Project_OPEN_COMMPORT(int32_t port, int32_t slot);

// Sells on the port opened last. Only the low byte of the answer counts: not 0 is success.
int32_t __stdcall Project_BUY_COMMPORT(const char* user_no, int32_t slot, int32_t trade_times,
                                       double quantity);
}
