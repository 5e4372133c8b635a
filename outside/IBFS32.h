// IBFS32 is the iButton TMEX library, which drives a 1-Wire adapter. Its caller loads it by name at
// first use and takes only the functions' types from here.
#pragma once

#include <cstddef>
#include <cstdint>

// The caller's memory in which the library keeps its place in a search, and the current device.
constexpr size_t kTmexStateSize = 15361;

extern "C" {

// A handle above 0 is a session.
int32_t __stdcall Tmex_TMExtendedStartSession(int16_t port, int16_t port_type, void* options);

// 0 when the port is taken or absent.
int16_t __stdcall Tmex_TMValidSession(int32_t session);

// 1 when the adapter answered.
int16_t __stdcall Tmex_TMSetup(int32_t session);

// 0 no device, 1 a device is present; anything else is a failure.
int16_t __stdcall Tmex_TMTouchReset(int32_t session);

// Sends a byte and gives what the wire carried meanwhile, so sending FF reads one.
int16_t __stdcall Tmex_TMTouchByte(int32_t session, int16_t byte);

int16_t __stdcall Tmex_TMOneWireLevel(int32_t session, int16_t operation, int16_t level,
                                      int16_t primed);

// A search: look for a family first, and make the next device the current one. 1 is success.
int16_t __stdcall Tmex_TMFamilySearchSetup(int32_t session, void* state, int16_t family);
int16_t __stdcall Tmex_TMNext(int32_t session, void* state);

// Eight values. Reads the current device's ROM number when the first is 0, and else sets it.
int16_t __stdcall Tmex_TMRom(int32_t session, void* state, int16_t* rom);

// 1 when the current device was reset and selected.
int16_t __stdcall Tmex_TMAccess(int32_t session, void* state);

int16_t __stdcall Tmex_TMEndSession(int32_t session);
int16_t __stdcall Tmex_TMClose(int32_t session);
}
