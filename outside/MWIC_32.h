// MWIC_32 drives a contact-card reader on a serial port. 0 is success and a negative answer
// failure.
#pragma once

#include <cstdint>

extern "C" {

// Port index 0 is COM1. A handle above 0 is an open reader.
int32_t __stdcall Mwic_auto_init(int16_t port_index, int32_t baud);
int16_t __stdcall Mwic_ic_exit(int32_t handle);

// SLE4442: is one there, read, write, present the security code, and change it.
int16_t __stdcall Mwic_chk_4442(int32_t handle);
int16_t __stdcall Mwic_srd_4442(int32_t handle, int16_t offset, int16_t length, uint8_t* buffer);
int16_t __stdcall Mwic_swr_4442(int32_t handle, int16_t offset, int16_t length,
                                const uint8_t* buffer);
int16_t __stdcall Mwic_csc_4442(int32_t handle, int16_t length, const uint8_t* code);
int16_t __stdcall Mwic_wsc_4442(int32_t handle, int16_t length, const uint8_t* code);

int16_t __stdcall Mwic_srd_24c02(int32_t handle, int16_t offset, int16_t length, uint8_t* buffer);
int16_t __stdcall Mwic_swr_24c02(int32_t handle, int16_t offset, int16_t length,
                                 const uint8_t* buffer);

// The reader's own memory.
int32_t __stdcall Mwic_srd_eeprom(int32_t handle, int16_t offset, int16_t length, uint8_t* buffer);

// `count` bytes to twice as many hexadecimal characters, and back.
int16_t __stdcall Mwic_hex_asc(const uint8_t* bytes, char* text, int32_t count);
int16_t __stdcall Mwic_asc_hex(const char* text, uint8_t* bytes, int32_t count);
}
