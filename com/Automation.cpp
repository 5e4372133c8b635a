#include "com/Automation.h"

#include "com/Guard.h"
#include "platform/win32/HostWindow.h"

namespace vorn::com {
namespace {

HRESULT __stdcall DualQueryInterface(Dual* self, REFIID iid, void** result) {
  return self->object->QueryInterface(iid, result);
}

ULONG __stdcall DualAddRef(Dual* self) { return self->object->AddRef(); }
ULONG __stdcall DualRelease(Dual* self) { return self->object->Release(); }

HRESULT __stdcall GetTypeInfoCount(Dual* /*self*/, UINT* count) {
  return Guard([&] { Given(count) = 1; });
}

HRESULT __stdcall GetTypeInfo(Dual* self, UINT index, LCID /*locale*/, ITypeInfo** result) {
  return Guard([&] {
    Given(result) = nullptr;
    if (index != 0) Check(DISP_E_BADINDEX);
    *result = Ptr(self->object->DualTypeInfo()).Detach();
  });
}

HRESULT __stdcall GetIDsOfNames(Dual* self, REFIID /*reserved*/, LPOLESTR* names, UINT count,
                                LCID /*locale*/, DISPID* ids) {
  return DispGetIDsOfNames(self->object->DualTypeInfo(), names, count, ids);
}

HRESULT __stdcall Invoke(Dual* self, DISPID id, REFIID /*reserved*/, LCID /*locale*/, WORD flags,
                         DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                         UINT* bad_argument) {
  // Waits pump the host's messages, and one of those may drop the host's reference.
  const Ptr alive(self->object->Outer());
  return DispInvoke(self, self->object->DualTypeInfo(), id, flags, arguments, result, exception,
                    bad_argument);
}

}  // namespace

std::vector<Slot> DispatchSlots() {
  return {reinterpret_cast<Slot>(DualQueryInterface),
          reinterpret_cast<Slot>(DualAddRef),
          reinterpret_cast<Slot>(DualRelease),
          reinterpret_cast<Slot>(GetTypeInfoCount),
          reinterpret_cast<Slot>(GetTypeInfo),
          reinterpret_cast<Slot>(GetIDsOfNames),
          reinterpret_cast<Slot>(Invoke)};
}

std::wstring ModulePath() {
  constexpr DWORD kLongestPath = 32768;
  std::wstring path(kLongestPath, L'\0');
  path.resize(GetModuleFileNameW(platform::ThisModule(), path.data(), kLongestPath));
  return path;
}

Ptr<ITypeLib> LoadOwnTypeLibrary() {
  Ptr<ITypeLib> library;
  Check(LoadTypeLibEx(ModulePath().c_str(), REGKIND_NONE, library.Receive()));
  return library;
}

void Automation::Bind(const ServedClass& served) {
  served_ = &served;
  dual_ = {served.vtable.data(), this};
  Check(LoadOwnTypeLibrary()->GetTypeInfoOfGuid(served.info.dual.iid, dual_type_info_.Receive()));
}

STDMETHODIMP Automation::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == served_->info.dual.iid ? S_OK : S_FALSE;
}

STDMETHODIMP Automation::GetClassInfo(ITypeInfo** result) {
  return Guard([&] {
    Given(result) = nullptr;
    Check(LoadOwnTypeLibrary()->GetTypeInfoOfGuid(served_->info.clsid, result));
  });
}

IUnknown* Automation::Find(REFIID iid) {
  const bool is_dual = iid == IID_IDispatch || iid == served_->info.dual.iid;
  return is_dual ? reinterpret_cast<IUnknown*>(&dual_) : Implements::Find(iid);
}

}  // namespace vorn::com
