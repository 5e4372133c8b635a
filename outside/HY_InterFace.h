// HY_InterFace serves the water meters of types 250 and 251. 0 is success.
#pragma once

#include <cstdint>

// Which reader is on the port.
constexpr int32_t kHyMwicReader = 2;
constexpr int32_t kHyOtherReader = 9;

extern "C" {

// A card number has 16 digits, of which the last 10 are the user number.
int32_t __stdcall HY_Read_Card_ID(int32_t* area_code, int64_t* card_no, int32_t port,
                                  int32_t reader_code);

int32_t __stdcall HY_Read_W_Card(int32_t slot, double* surplus, double* used, int32_t port,
                                 int32_t reader_code);
int32_t __stdcall HY_Write_W_Card(int32_t area_code, int64_t card_no, int32_t oper_mode,
                                  int32_t meter_type, int32_t slot, int32_t trade_times,
                                  double amount, int32_t alert_level2, int32_t hoard_qty,
                                  int32_t port, int32_t reader_code);

// Erases the card.
int32_t __stdcall HY_InitCard(int32_t port, int32_t reader_code);
}
