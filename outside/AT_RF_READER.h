// AT_RF_READER drives a 125 kHz reader on a serial port. It is imported by ordinal, so the names
// are our own. 0 is success.
#pragma once

#include <cstdint>

constexpr int32_t kAtTooFewBlocks = -144;  // The tag does not answer that many blocks.
constexpr int32_t kAtWriteAgain = -168;    // The block is not written; another try may do it.

extern "C" {

int32_t __stdcall At_OpenPort(int32_t port, int32_t baud);
int32_t __stdcall At_ClosePort(int32_t port);

int32_t __stdcall At_Begin();
int32_t __stdcall At_End();

// Once after At_Begin(), with 0.
int32_t __stdcall At_Select(int32_t mode);

// Before each read.
int32_t __stdcall At_PrepareRead();

// Blocks 1 to `count`, 4 bytes each.
int32_t __stdcall At_ReadBlocks(int32_t count, uint8_t* buffer);

// `page` and `lock` are always 0. The password and the data are 4 bytes each.
int32_t __stdcall At_WriteBlock(int32_t page, int32_t block, int32_t lock, const uint8_t* password,
                                const uint8_t* data);
}
