// HG_RF_READER drives a 125 kHz reader on a serial port. It is loaded by name when a card is
// written, so callers take only the functions' types from here. 0 is success.
#pragma once

#include <cstdint>

extern "C" {

int32_t __stdcall Hg_Open_Serial_Port(int32_t port, int32_t baud);
int32_t __stdcall Hg_SelectPort(int32_t port);
int32_t __stdcall Hg_Open_Mod();
int32_t __stdcall Hg_Beep_Option();

// One block of 4 bytes, without a password: `page`, `lock` and `protect` are always 0.
int32_t __stdcall Hg_E5557_Write_Free(int32_t page, int32_t block, int32_t lock,
                                      const uint8_t* data);
int32_t __stdcall Hg_E5557_Direct_Read(int32_t page, int32_t block, int32_t protect,
                                       const char* password, uint8_t* buffer);

int32_t __stdcall Hg_Close_Mod();

// Takes 1, whichever port is open.
int32_t __stdcall Hg_Close_Serial_Port(int32_t which);
}
