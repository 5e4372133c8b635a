#include "outside/GWSD.h"

#include "simulator/Scripted.h"

using vorn::sim::Outside;

int32_t __stdcall Gwsd_OpenCom(int32_t port) { return Outside().Answer("GWSD.OpenCom", {port}); }

int32_t __stdcall Gwsd_CloseCom(int32_t port) { return Outside().Answer("GWSD.CloseCom", {port}); }

int32_t __stdcall Gwsd_ReadUser(char* parameters, char* purchase, char* third, char* fourth) {
  return Outside().Answer("GWSD.ReadUser", {{parameters, kGwsdBufferSize},
                                            {purchase, kGwsdBufferSize},
                                            {third, kGwsdBufferSize},
                                            {fourth, kGwsdBufferSize}});
}

int32_t __stdcall Gwsd_ReadUserF(char* meter_data) {
  return Outside().Answer("GWSD.ReadUserF", {{meter_data, kGwsdBufferSize}});
}

int32_t __stdcall Gwsd_Make_User_Card_Loh_sm1(const char* frame_a, const char* frame_b,
                                              const char* frame_c, const char* frame_d,
                                              const char* card_number, int32_t kind) {
  return Outside().Answer("GWSD.Make_User_Card_Loh_sm1",
                          {frame_a, frame_b, frame_c, frame_d, card_number, kind});
}
