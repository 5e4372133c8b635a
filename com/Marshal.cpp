#include "com/Marshal.h"

#include <algorithm>

#include "platform/win32/Wide.h"

namespace vorn::com {
namespace {

void Replace(BSTR& wire, std::wstring_view text) {
  SysFreeString(std::exchange(wire, Bstr(text).Detach()));
}

// An array that was never given a size is empty.
ByteSpan ElementsOf(SAFEARRAY* array) {
  if (array == nullptr || array->pvData == nullptr) return {};
  if (array->cDims != 1 || array->cbElements != 1) Check(DISP_E_TYPEMISMATCH);
  return {static_cast<uint8_t*>(array->pvData), array->rgsabound[0].cElements};
}

}  // namespace

std::string Marshal<std::string>::Load(BSTR wire) { return platform::FromWide(View(wire)); }

void Marshal<std::string>::Store(std::string_view value, BSTR& wire) {
  Replace(wire, platform::ToWide(value));
}

std::u16string Marshal<std::u16string>::Load(BSTR wire) {
  const std::wstring_view text = View(wire);
  return {text.begin(), text.end()};
}

void Marshal<std::u16string>::Store(std::u16string_view value, BSTR& wire) {
  Replace(wire, std::wstring(value.begin(), value.end()));
}

Bytes Marshal<Bytes>::Load(SAFEARRAY* wire) {
  const ByteSpan elements = ElementsOf(wire);
  return {elements.begin(), elements.end()};
}

void Marshal<Bytes>::Store(ByteView value, SAFEARRAY*& wire) {
  // An array of the right size is filled in place: it may be one that cannot be replaced.
  if (wire == nullptr || ElementsOf(wire).size() != value.size()) {
    if (wire != nullptr && (wire->fFeatures & (FADF_AUTO | FADF_STATIC | FADF_EMBEDDED)) != 0) {
      Check(DISP_E_ARRAYISLOCKED);
    }
    Check(SafeArrayDestroy(wire));
    wire = SafeArrayCreateVector(VT_UI1, 0, value.size());
    if (wire == nullptr) Check(E_OUTOFMEMORY);
  }
  std::ranges::copy(value, ElementsOf(wire).begin());
}

}  // namespace vorn::com
