#include <shlwapi.h>

#include <array>
#include <map>
#include <sstream>

#include "platform/win32/Wide.h"
#include "tests/control/wine/Host.h"

namespace vorn::test {
namespace {

using com::Ptr;
using Server = Host;

const std::string kClassKey = "CLSID\\{23F00CBB-5841-4203-AC52-82E7C7819D3D}";

std::string Registered(const std::string& key, const char* name = nullptr) {
  std::array<char, MAX_PATH> text{};
  DWORD size = text.size();
  SHGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name, nullptr, text.data(), &size);
  return text.data();
}

bool HasKey(const std::string& key) {
  HKEY opened = nullptr;
  return RegOpenKeyA(HKEY_CLASSES_ROOT, key.c_str(), &opened) == 0 && RegCloseKey(opened) == 0;
}

TEST_F(Server, RegistersAsAControlAndLeavesNothingBehind) {
  EXPECT_EQ(Registered(kClassKey + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(Registered(kClassKey + "\\ProgID"), "VornMeter.VornMeterX");
  EXPECT_EQ(Registered(kClassKey + "\\TypeLib"), "{1435F03C-3A21-420D-9802-3AF25ABDAF6D}");
  EXPECT_EQ(Registered(kClassKey + "\\MiscStatus\\1"), "73728");
  EXPECT_TRUE(Registered(kClassKey + "\\ToolboxBitmap32").ends_with("\\Cardix.ocx,1"));
  EXPECT_NE(LoadBitmapW(GetModuleHandleW(L"Cardix.ocx"), MAKEINTRESOURCEW(1)), nullptr);

  // It writes cards that carry money: a web page must not be told that it is safe.
  EXPECT_FALSE(
      HasKey(kClassKey + "\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
  constexpr IID kObjectSafety = com::Guid("cb5bdc81-93c1-11cf-8f20-00805f2cd064");
  EXPECT_FALSE(com::Query<IUnknown>(NewControl().Get(), kObjectSafety));

  const std::string keys[] = {kClassKey,
                              kClassKey + "\\Control",
                              "VornMeter.VornMeterX",
                              "TypeLib\\{1435F03C-3A21-420D-9802-3AF25ABDAF6D}",
                              "Interface\\{C2C3B47D-8ABE-4E1D-ACF3-E6306F19295E}",
                              "Interface\\{18E17683-64DA-4C0F-99E1-178D2793EE55}"};
  for (const std::string& key : keys) EXPECT_TRUE(HasKey(key)) << key;
  EXPECT_EQ(CallEntryPoint("DllUnregisterServer"), S_OK);
  for (const std::string& key : keys) EXPECT_FALSE(HasKey(key)) << key;
  EXPECT_EQ(CallEntryPoint("DllUnregisterServer"), S_OK);
}

TEST_F(Server, StaysLoadedForObjectsConnectionPointsAndLocks) {
  Ptr<IConnectionPoint> point;
  ASSERT_EQ(com::Query<IConnectionPointContainer>(NewControl().Get())
                ->FindConnectionPoint(kEventsId, point.Receive()),
            S_OK);
  EXPECT_EQ(CallEntryPoint("DllCanUnloadNow"), S_FALSE);
  point = {};
  EXPECT_EQ(CallEntryPoint("DllCanUnloadNow"), S_OK);

  for (const bool lock : {true, false}) {
    Ptr<IClassFactory> factory;
    ASSERT_EQ(CoGetClassObject(kClassId, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                               factory.ReceiveVoid()),
              S_OK);
    factory->LockServer(lock);
    factory = {};
    EXPECT_EQ(CallEntryPoint("DllCanUnloadNow"), lock ? S_FALSE : S_OK);
  }
}

TEST_F(Server, AnAggregatedControlAnswersAsItsContainer) {
  Ptr<IStream> outer;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, outer.Receive()), S_OK);
  Ptr<IUnknown> inner;
  ASSERT_EQ(CoCreateInstance(kClassId, outer.Get(), CLSCTX_INPROC_SERVER, IID_IUnknown,
                             inner.ReceiveVoid()),
            S_OK);
  for (const IID& iid : {kControlId, IID_IOleObject, IID_IPersist, IID_IViewObject}) {
    const Ptr part = com::Query<IUnknown>(inner.Get(), iid);
    EXPECT_EQ(com::Query<IStream>(part.Get()).Get(), outer.Get());
  }
}

std::string NameOf(ITypeInfo& type, MEMBERID member = MEMBERID_NIL) {
  com::Bstr name;
  type.GetDocumentation(member, name.Receive(), nullptr, nullptr, nullptr);
  return platform::FromWide(com::View(name.Get()));
}

Ptr<ITypeInfo> Referred(ITypeInfo& from, HREFTYPE reference) {
  Ptr<ITypeInfo> type;
  EXPECT_EQ(from.GetRefTypeInfo(reference, type.Receive()), S_OK);
  return type;
}

Ptr<ITypeInfo> Implemented(ITypeInfo& by, int index) {
  HREFTYPE reference = 0;
  EXPECT_EQ(by.GetRefTypeOfImplType(index, &reference), S_OK);
  return Referred(by, reference);
}

std::string Shown(ITypeInfo& owner, const TYPEDESC& type) {
  if (type.vt == VT_PTR) return Shown(owner, *type.lptdesc) + "*";
  if (type.vt == VT_USERDEFINED) return NameOf(*Referred(owner, type.hreftype).Get());
  const std::map<VARTYPE, std::string> names = {
      {VT_BOOL, "bool"}, {VT_I2, "short"}, {VT_I4, "long"}, {VT_BSTR, "text"}, {VT_VARIANT, "any"}};
  return names.at(type.vt);
}

// A line for each function, after checking that they take the slots from `first_slot` on.
std::string Listing(ITypeInfo& type, int first_slot) {
  const std::map<int, std::string> kinds = {{INVOKE_FUNC, ""},
                                            {INVOKE_PROPERTYGET, "get "},
                                            {INVOKE_PROPERTYPUT, "put "},
                                            {INVOKE_PROPERTYPUTREF, "putref "}};
  std::ostringstream text;
  FUNCDESC* function = nullptr;
  for (int i = 0; SUCCEEDED(type.GetFuncDesc(i, &function)); ++i) {
    EXPECT_TRUE(first_slot == 0 || function->oVft == 4 * (first_slot + i)) << i;
    text << "\n" << function->memid << " " << kinds.at(function->invkind);
    text << NameOf(type, function->memid);
    std::array<BSTR, 4> names{};
    UINT count = 0;
    type.GetNames(function->memid, names.data(), names.size(), &count);
    for (int p = 0; p < function->cParams; ++p) {
      text << " " << Shown(type, function->lprgelemdescParam[p].tdesc);
      if (function->invkind == INVOKE_FUNC)
        text << ":" << platform::FromWide(com::View(names.at(p + 1)));
    }
    for (BSTR name : names) SysFreeString(name);
    type.ReleaseFuncDesc(function);
  }
  return text.str();
}

TEST_F(Server, TypeLibraryListsEverySlotAndDispid) {
  Ptr<ITypeLib> library;
  Ptr<ITypeInfo> control;
  ASSERT_EQ(LoadRegTypeLib(kLibraryId, 1, 0, 1033, library.Receive()), S_OK);
  ASSERT_EQ(library->GetTypeInfoOfGuid(kClassId, control.Receive()), S_OK);
  const Ptr dual = Implemented(*Implemented(*control.Get(), 0).Get(), -1);
  const Ptr events = Implemented(*control.Get(), 1);
  int event_flags = 0;
  control->GetImplTypeFlags(1, &event_flags);
  EXPECT_EQ(event_flags, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);

  EXPECT_EQ(NameOf(*dual.Get()) + Listing(*dual.Get(), 7), R"(IVornMeterX
201 get Visible bool*
201 put Visible bool
202 get AutoScroll bool*
202 put AutoScroll bool
203 get AutoSize bool*
203 put AutoSize bool
204 get AxBorderStyle TxActiveFormBorderStyle*
204 put AxBorderStyle TxActiveFormBorderStyle
-518 get Caption text*
-518 put Caption text
-501 get Color OLE_COLOR*
-501 put Color OLE_COLOR
-512 get Font Font**
-512 put Font Font*
-512 putref Font Font*
205 get KeyPreview bool*
205 put KeyPreview bool
206 get PixelsPerInch long*
206 put PixelsPerInch long
207 get PrintScale TxPrintScale*
207 put PrintScale TxPrintScale
208 get Scaled bool*
208 put Scaled bool
209 get Active bool*
210 get DropTarget bool*
210 put DropTarget bool
211 get HelpFile text*
211 put HelpFile text
212 get ScreenSnap bool*
212 put ScreenSnap bool
213 get SnapBuffer long*
213 put SnapBuffer long
214 get DoubleBuffered bool*
214 put DoubleBuffered bool
215 get AlignDisabled bool*
216 get VisibleDockClientCount long*
-514 get Enabled bool*
-514 put Enabled bool
217 ReadCard any:XMLVariant any*:Value
218 WriteCard any:XMLVariant any*:Value
220 ReadCard_ID any:XMLVariant any*:Value
221 GetMacInfo any*:Value
222 CheckReader any*:Value
219 TestInOut any:XMLVariant any*:Value
223 WriteFunctionCard any:XMLVariant any*:Value
224 BindUser any:USERID any*:Value
225 GetBindUser any*:Value
226 WriteCardNewArea any:metertype any:areacode any*:Value
227 Mag_ReadCardID any*:Value
228 Mag_WriteCardID any:datas any*:Values)");

  EXPECT_EQ(NameOf(*events.Get()) + Listing(*events.Get(), 0), R"(IVornMeterXEvents
201 OnActivate
202 OnClick
203 OnCreate
204 OnDblClick
205 OnDestroy
206 OnDeactivate
207 OnKeyPress short*:Key
208 OnPaint)");
}

}  // namespace
}  // namespace vorn::test
