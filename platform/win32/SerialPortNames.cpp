#include "platform/SerialPortNames.h"

#include <windows.h>

#include <array>
#include <memory>
#include <type_traits>

#include "platform/win32/Wide.h"

namespace vorn::platform {

std::vector<std::string> SerialPortNames() {
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE,
                    &key) != ERROR_SUCCESS) {
    return {};
  }
  const std::unique_ptr<std::remove_pointer_t<HKEY>, decltype(&RegCloseKey)> owner(key,
                                                                                   &RegCloseKey);
  std::vector<std::string> ports;
  for (DWORD index = 0;; ++index) {
    std::array<wchar_t, 257> device{};
    std::array<wchar_t, 257> port{};
    DWORD device_length = device.size();
    DWORD port_bytes = sizeof port - sizeof(wchar_t);  // A stored text need not end with a zero.
    DWORD type = REG_NONE;
    const LSTATUS status = RegEnumValueW(key, index, device.data(), &device_length, nullptr, &type,
                                         reinterpret_cast<BYTE*>(port.data()), &port_bytes);
    if (status == ERROR_MORE_DATA) continue;
    if (status != ERROR_SUCCESS) return ports;
    if (type == REG_SZ) ports.push_back(FromWide(port.data()));
  }
}

}  // namespace vorn::platform
