// GWSD reads and issues the CPU cards of meter types 143 and 144.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t kGwsdBufferSize = 517;

extern "C" {

// An answer above 0 means that the port is open.
int32_t __stdcall Gwsd_OpenCom(int32_t port);
int32_t __stdcall Gwsd_CloseCom(int32_t port);

// Each buffer receives a text. 0 is success.
int32_t __stdcall Gwsd_ReadUser(char* parameters, char* purchase, char* third, char* fourth);
int32_t __stdcall Gwsd_ReadUserF(char* meter_data);

// The frames are texts of hexadecimal digits. 0 is success.
int32_t __stdcall Gwsd_Make_User_Card_Loh_sm1(const char* frame_a, const char* frame_b,
                                              const char* frame_c, const char* frame_d,
                                              const char* card_number, int32_t kind);
}
