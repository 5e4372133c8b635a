#include "platform/Locale.h"

#include <windows.h>

#include <oleauto.h>

#include <memory>
#include <stdexcept>

#include "platform/win32/Wide.h"

namespace vorn::platform {

std::optional<double> ParseUserDateTime(std::string_view text) {
  std::wstring wide = ToWide(text);
  DATE date = 0;
  if (FAILED(VarDateFromStr(wide.data(), LOCALE_USER_DEFAULT, 0, &date))) return std::nullopt;
  return date;
}

std::string FormatUserDateTime(double date) {
  BSTR text = nullptr;
  if (FAILED(VarBstrFromDate(date, LOCALE_USER_DEFAULT, 0, &text))) {
    throw std::range_error("Not a date");
  }
  const std::unique_ptr<OLECHAR, decltype(&SysFreeString)> owner(text, &SysFreeString);
  return FromWide({text, SysStringLen(text)});
}

}  // namespace vorn::platform
