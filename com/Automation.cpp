#include "com/Automation.h"

#include <algorithm>
#include <cwchar>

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

template <class Named>
auto FindByName(const std::vector<Named>& list, const wchar_t* name) {
  return std::ranges::find_if(list, [name](const Named& each) {
    return name != nullptr && _wcsicmp(each.name, name) == 0;
  });
}

// The name of a member, then those of its parameters. The type library is not asked: it holds names
// in GBK, which a machine with another code page may misread.
HRESULT __stdcall GetIDsOfNames(Dual* self, REFIID /*reserved*/, LPOLESTR* names, UINT count,
                                LCID /*locale*/, DISPID* ids) {
  if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
  std::fill_n(ids, count, DISPID_UNKNOWN);
  const std::vector<Function>& functions = self->object->Served().functions;
  if (const auto member = FindByName(functions, names[0]); member != functions.end()) {
    ids[0] = member->id;
    for (UINT i = 1; i < count; ++i) {
      const auto parameter = FindByName(member->parameters, names[i]);
      if (parameter != member->parameters.end()) ids[i] = parameter - member->parameters.begin();
    }
  }
  return std::count(ids, ids + count, DISPID_UNKNOWN) == 0 ? S_OK : DISP_E_UNKNOWNNAME;
}

// The arguments of a call to a method with optional parameters, with a value for each that was left
// out. Wine would pass the default of a by-reference parameter as if it were an address.
class CompleteArguments {
 public:
  CompleteArguments(const ServedClass& served, DISPID id, const DISPPARAMS& given) : call_(given) {
    const auto method = std::ranges::find(served.functions, id, &Function::id);
    if (method == served.functions.end() || given.cNamedArgs > 0) return;
    // DISPPARAMS lists the last argument first.
    arguments_.assign(given.rgvarg, given.rgvarg + given.cArgs);
    std::ranges::reverse(arguments_);
    for (size_t i = 0; i < method->parameters.size() && i <= arguments_.size(); ++i) {
      const Parameter& parameter = method->parameters[i];
      if ((parameter.flags & PARAMFLAG_FOPT) == 0 || IsGiven(i)) continue;
      arguments_.resize(std::max(arguments_.size(), i + 1));
      arguments_[i] = defaults_.emplace_back(Convert(Variant(), parameter.type.vt));
    }
    std::ranges::reverse(arguments_);
    call_.rgvarg = arguments_.data();
    call_.cArgs = arguments_.size();
  }

  DISPPARAMS* Get() { return &call_; }

 private:
  bool IsGiven(size_t i) const { return i < arguments_.size() && arguments_[i].vt != VT_ERROR; }

  DISPPARAMS call_;
  std::vector<VARIANT> arguments_;
  std::vector<Variant> defaults_;
};

HRESULT __stdcall Invoke(Dual* self, DISPID id, REFIID /*reserved*/, LCID /*locale*/, WORD flags,
                         DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                         UINT* bad_argument) {
  // Waits pump the host's messages, and one of those may drop the host's reference.
  const Ptr alive(self->object->Outer());
  HRESULT answer = S_OK;
  const HRESULT prepared = Guard([&] {
    CompleteArguments complete(self->object->Served(), id, Given(arguments));
    answer = DispInvoke(self, self->object->DualTypeInfo(), id, flags, complete.Get(), result,
                        exception, bad_argument);
  });
  return FAILED(prepared) ? prepared : answer;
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
