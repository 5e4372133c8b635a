#include "com/Owners.h"

#include <array>
#include <new>

#include "com/Guard.h"
#include "platform/win32/Wide.h"

namespace vorn::com {

Bstr::Bstr(std::wstring_view text) : text_(SysAllocStringLen(text.data(), text.size())) {
  if (text_ == nullptr) throw std::bad_alloc();
}

Variant::Variant(std::string_view text) : Variant() {
  bstrVal = Bstr(platform::ToWide(text)).Detach();
  vt = VT_BSTR;
}

Variant::Variant(int32_t number) : Variant() {
  lVal = number;
  vt = VT_I4;
}

Variant::Variant(int64_t number) : Variant() {
  llVal = number;
  vt = VT_I8;
}

Variant Convert(const VARIANT& value, VARTYPE type) {
  Variant converted;
  Check(VariantCopyInd(&converted, const_cast<VARIANT*>(&value)));
  Check(VariantChangeType(&converted, &converted, 0, type));
  return converted;
}

std::string TextOf(const VARIANT& value) {
  return platform::FromWide(View(Convert(value, VT_BSTR).bstrVal));
}

std::wstring Braced(REFGUID guid) {
  std::array<wchar_t, 39> text{};
  StringFromGUID2(guid, text.data(), text.size());
  return text.data();
}

}  // namespace vorn::com
