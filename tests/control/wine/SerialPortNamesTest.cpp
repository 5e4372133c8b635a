#include <windows.h>

#include <algorithm>

#include "platform/SerialPortNames.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

TEST(SerialPortNames, ComeFromTheRegistryPastAnOverlongValue) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, nullptr,
                            REG_OPTION_VOLATILE, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const auto set = [key](const wchar_t* name, const std::wstring& text) {
    RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                   (text.size() + 1) * sizeof(wchar_t));
  };
  set(L"\\Device\\Test0", std::wstring(1000, L'x'));
  set(L"\\Device\\Test1", L"COM112");

  EXPECT_EQ(std::ranges::count(platform::SerialPortNames(), std::string("COM112")), 1);

  RegDeleteValueW(key, L"\\Device\\Test0");
  RegDeleteValueW(key, L"\\Device\\Test1");
  RegCloseKey(key);
}

}  // namespace
}  // namespace vorn::test
