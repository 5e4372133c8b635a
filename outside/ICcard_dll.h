// ICcard_dll drives a magnetic-card reader on a serial port.
#pragma once

#include <cstddef>
#include <cstdint>

// Any other answer, of either sign, is a failure.
constexpr int32_t kICcardDone = 1;
constexpr size_t kICcardBufferSize = 301;

extern "C" {

// The settings read "1,9600,n,8,1" for COM1.
int32_t __stdcall ICcard_Init_com(const char* settings);
int32_t __stdcall ICcard_close_com();

// Read and write the text of a track, in a buffer of kICcardBufferSize bytes.
int32_t __stdcall ICcard_Rcard(char* buffer, int32_t track);
int32_t __stdcall ICcard_Wcard(char* buffer, int32_t track);
}
