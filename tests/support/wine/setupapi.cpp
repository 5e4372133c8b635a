// In place of Windows' own: each class has an unreadable device, a stranger, and a reader's pipe.
#define _SETUPAPI_  // The functions are defined here, not imported.
// clang-format off
#include <windows.h>
#include <setupapi.h>
// clang-format on

#include <cstddef>
#include <cstring>

#include "tests/support/wine/UsbPipe.h"

namespace {

constexpr DWORD kUsbClass = 0xA5DCBF10;
constexpr DWORD kHidClass = 0x4D1E55B2;

const char* usb_paths[] = {nullptr, "usb#vid_0471&pid_0552", vorn::test::kUsbPipe};
const char* hid_paths[] = {nullptr, "hid#vid_046d&pid_2007", vorn::test::kHidPipe};

}  // namespace

HDEVINFO WINAPI SetupDiGetClassDevsA(const GUID* id, PCSTR /*enumerator*/, HWND /*window*/,
                                     DWORD flags) {
  if (flags != (DIGCF_PRESENT | DIGCF_DEVICEINTERFACE)) return INVALID_HANDLE_VALUE;
  if (id->Data1 == kUsbClass) return usb_paths;
  return id->Data1 == kHidClass ? hid_paths : INVALID_HANDLE_VALUE;
}

BOOL WINAPI SetupDiEnumDeviceInterfaces(HDEVINFO /*set*/, PSP_DEVINFO_DATA /*device*/,
                                        const GUID* /*id*/, DWORD index,
                                        PSP_DEVICE_INTERFACE_DATA member) {
  member->Reserved = index;
  return member->cbSize == sizeof *member && index < std::size(usb_paths);
}

BOOL WINAPI SetupDiGetDeviceInterfaceDetailA(HDEVINFO set, PSP_DEVICE_INTERFACE_DATA member,
                                             PSP_DEVICE_INTERFACE_DETAIL_DATA_A detail, DWORD size,
                                             PDWORD needed, PSP_DEVINFO_DATA /*device*/) {
  const char* path = static_cast<const char**>(set)[member->Reserved];
  if (path == nullptr) return FALSE;
  const DWORD whole = sizeof(DWORD) + std::strlen(path) + 1;
  if (needed != nullptr) *needed = whole;
  if (size < whole || detail->cbSize != 5) return FALSE;
  std::strcpy(reinterpret_cast<char*>(detail) + sizeof(DWORD), path);
  return TRUE;
}

BOOL WINAPI SetupDiDestroyDeviceInfoList(HDEVINFO /*set*/) { return TRUE; }
