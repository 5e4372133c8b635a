// What a compiled host knows of the control, written out apart from the control's own declaration.
#pragma once

#include <gtest/gtest.h>
#include <ocidl.h>
#include <olectl.h>

#include "com/Description.h"
#include "com/Guard.h"
#include "com/Owners.h"
#include "tests/support/Support.h"

namespace vorn::test {

constexpr GUID kLibraryId = com::Guid("1435f03c-3a21-420d-9802-3af25abdaf6d");
constexpr CLSID kClassId = com::Guid("23f00cbb-5841-4203-ac52-82e7c7819d3d");
constexpr IID kControlId = com::Guid("c2c3b47d-8abe-4e1d-acf3-e6306f19295e");
constexpr IID kEventsId = com::Guid("18e17683-64da-4c0f-99e1-178d2793ee55");

#define VORN_GET(Name, Type) STDMETHOD(get_##Name)(Type*) = 0
#define VORN_PROPERTY(Name, Type) \
  VORN_GET(Name, Type);           \
  STDMETHOD(put_##Name)(Type) = 0

struct IVornMeterX : IDispatch {
  VORN_PROPERTY(Visible, VARIANT_BOOL);
  VORN_PROPERTY(AutoScroll, VARIANT_BOOL);
  VORN_PROPERTY(AutoSize, VARIANT_BOOL);
  VORN_PROPERTY(AxBorderStyle, LONG);
  VORN_PROPERTY(Caption, BSTR);
  VORN_PROPERTY(Color, OLE_COLOR);
  VORN_PROPERTY(Font, IFontDisp*);
  STDMETHOD(putref_Font)(IFontDisp*) = 0;
  VORN_PROPERTY(KeyPreview, VARIANT_BOOL);
  VORN_PROPERTY(PixelsPerInch, LONG);
  VORN_PROPERTY(PrintScale, LONG);
  VORN_PROPERTY(Scaled, VARIANT_BOOL);
  VORN_GET(Active, VARIANT_BOOL);
  VORN_PROPERTY(DropTarget, VARIANT_BOOL);
  VORN_PROPERTY(HelpFile, BSTR);
  VORN_PROPERTY(ScreenSnap, VARIANT_BOOL);
  VORN_PROPERTY(SnapBuffer, LONG);
  VORN_PROPERTY(DoubleBuffered, VARIANT_BOOL);
  VORN_GET(AlignDisabled, VARIANT_BOOL);
  VORN_GET(VisibleDockClientCount, LONG);
  VORN_PROPERTY(Enabled, VARIANT_BOOL);
  STDMETHOD(ReadCard)(VARIANT, VARIANT*) = 0;
  STDMETHOD(WriteCard)(VARIANT, VARIANT*) = 0;
  STDMETHOD(ReadCard_ID)(VARIANT, VARIANT*) = 0;
  STDMETHOD(GetMacInfo)(VARIANT*) = 0;
  STDMETHOD(CheckReader)(VARIANT*) = 0;
  STDMETHOD(TestInOut)(VARIANT, VARIANT*) = 0;
  STDMETHOD(WriteFunctionCard)(VARIANT, VARIANT*) = 0;
  STDMETHOD(BindUser)(VARIANT, VARIANT*) = 0;
  STDMETHOD(GetBindUser)(VARIANT*) = 0;
  STDMETHOD(WriteCardNewArea)(VARIANT, VARIANT, VARIANT*) = 0;
  STDMETHOD(Mag_ReadCardID)(VARIANT*) = 0;
  STDMETHOD(Mag_WriteCardID)(VARIANT, VARIANT*) = 0;
};

// Calls DllRegisterServer or another entry point without arguments.
inline HRESULT CallEntryPoint(const char* name, const wchar_t* server = L"Cardix.ocx") {
  const HMODULE module = LoadLibraryW(server);
  const auto entry = reinterpret_cast<void (*)()>(GetProcAddress(module, name));
  return entry != nullptr ? reinterpret_cast<HRESULT(__stdcall*)()>(entry)() : E_NOTIMPL;
}

inline com::Ptr<IVornMeterX> NewControl() {
  com::Ptr<IVornMeterX> control;
  const HRESULT result =
      CoCreateInstance(kClassId, nullptr, CLSCTX_INPROC_SERVER, kControlId, control.ReceiveVoid());
  if (FAILED(result)) throw std::runtime_error("No control: " + std::to_string(result));
  return control;
}

using RequestMethod = decltype(&IVornMeterX::ReadCard);

inline std::string AskNewControl(RequestMethod method, const std::string& request) {
  com::Variant answer;
  com::Check((NewControl().Get()->*method)(com::Variant(request), &answer));
  return com::TextOf(answer);
}

// The control is registered for each test, and every test has to leave it free to be unloaded.
class Host : public testing::Test {
 protected:
  // The card library reads its reader type as it loads, which the first registration does. Its
  // calls then go to the simulated contact reader, and to no serial port.
  void SetUp() override {
    SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器类型=4\n");
    OleInitialize(nullptr);
    ASSERT_EQ(CallEntryPoint("DllRegisterServer"), S_OK);
  }

  void TearDown() override {
    EXPECT_EQ(CallEntryPoint("DllCanUnloadNow"), S_OK);
    OleUninitialize();
  }
};

}  // namespace vorn::test
