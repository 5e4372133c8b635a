#include <windows.h>

#include "cardlib/Library.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD reason, LPVOID process_is_ending) {
  if (reason == DLL_PROCESS_ATTACH) {
    return vorn::Guarded(FALSE, [] {
      vorn::cardlib::StartLibrary();
      return TRUE;
    });
  }
  // When the process ends, Windows closes the reader, and other libraries may be gone already.
  if (reason == DLL_PROCESS_DETACH && process_is_ending == nullptr) vorn::cardlib::StopLibrary();
  return TRUE;
}
