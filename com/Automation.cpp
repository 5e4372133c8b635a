#include "com/Automation.h"

#include <dispex.h>

#include <algorithm>
#include <cwchar>
#include <optional>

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

// The member that a call with these flags reaches. A property's two accessors share their DISPID.
const Function* MemberOf(const ServedClass& served, DISPID id, WORD flags) {
  const auto reached = [flags](INVOKEKIND kind) {
    switch (kind) {
      case INVOKE_PROPERTYPUT:
        return (flags & DISPATCH_PROPERTYPUT) != 0;
      case INVOKE_PROPERTYPUTREF:
        return (flags & DISPATCH_PROPERTYPUTREF) != 0;
      default:
        return (flags & (DISPATCH_METHOD | DISPATCH_PROPERTYGET)) != 0;
    }
  };
  const auto member = std::ranges::find_if(served.functions, [&](const Function& function) {
    return function.id == id && reached(function.kind);
  });
  return member == served.functions.end() ? nullptr : &*member;
}

// What an argument has to convert to for a parameter of this type.
VARTYPE ArgumentType(const Type& type) {
  if (type.vt == VT_SAFEARRAY) return VT_ARRAY | VT_UI1;
  if (type.vt != VT_USERDEFINED) return type.vt;
  if (type.enumeration != nullptr) return VT_I4;
  return type.pointers > 0 ? VT_DISPATCH : VT_UI4;  // The font, or a colour.
}

bool Takes(const Parameter& parameter, const VARIANT& argument) {
  const VARTYPE wanted = ArgumentType(parameter.type);
  if (wanted == VT_VARIANT) return true;
  if ((parameter.flags & PARAMFLAG_FOPT) != 0 && argument.vt == VT_ERROR) return true;
  // A reference cannot be handed on as one to another type.
  const bool by_reference = (parameter.flags & PARAMFLAG_FOUT) != 0;
  if (by_reference && (argument.vt & VT_BYREF) != 0 && argument.vt != (VT_BYREF | VT_VARIANT)) {
    return argument.vt == (VT_BYREF | wanted);
  }
  try {
    Convert(argument, wanted);
    return true;
  } catch (const Error&) {
    return false;
  }
}

// A caller's arguments, matched with the parameters of the member that they are for. An index is
// one in DISPPARAMS, as COM counts arguments: the named ones first, then the others from the last.
// Callers read it to tell which argument was wrong. DispInvoke's is not passed on: it counts the
// arguments that it was handed, defaults included, and Wine's stays as the caller left it.
class Matched {
 public:
  Matched(const Function& member, const DISPPARAMS& given) : member_(member), given_(given) {
    const auto result = std::ranges::find_if(member.parameters, [](const Parameter& parameter) {
      return (parameter.flags & PARAMFLAG_FRETVAL) != 0;
    });
    count_ = result - member.parameters.begin();
    named_ = given.rgdispidNamedArgs == nullptr ? 0 : given.cNamedArgs;
    if (given.rgvarg == nullptr || named_ > given.cArgs) named_ = count_ = 0;
  }

  // A named argument that the member has no parameter for. Some script engines name the object
  // that they call through as well.
  std::optional<UINT> UnknownName() const {
    for (UINT named = 0; named < named_; ++named) {
      const DISPID name = given_.rgdispidNamedArgs[named];
      if (name != DISPID_THIS && ParameterOf(name) == count_) return named;
    }
    return std::nullopt;
  }

  // The first argument that its parameter cannot take; 0 when none, so that it is always in range.
  UINT Wrong() const {
    for (size_t parameter = 0; parameter < count_; ++parameter) {
      UINT index = parameter < given_.cArgs - named_ ? given_.cArgs - 1 - parameter : given_.cArgs;
      for (UINT named = 0; named < named_; ++named) {
        if (ParameterOf(given_.rgdispidNamedArgs[named]) == parameter) index = named;
      }
      if (index < given_.cArgs && !Takes(member_.parameters[parameter], given_.rgvarg[index])) {
        return index;
      }
    }
    return 0;
  }

 private:
  // count_ for none. A property's new value is its last parameter.
  size_t ParameterOf(DISPID name) const {
    const bool puts = member_.kind == INVOKE_PROPERTYPUT || member_.kind == INVOKE_PROPERTYPUTREF;
    if (puts && name == DISPID_PROPERTYPUT && count_ > 0) return count_ - 1;
    return name >= 0 && static_cast<size_t>(name) < count_ ? name : count_;
  }

  const Function& member_;
  const DISPPARAMS& given_;
  size_t count_;
  UINT named_;
};

HRESULT __stdcall Invoke(Dual* self, DISPID id, REFIID /*reserved*/, LCID /*locale*/, WORD flags,
                         DISPPARAMS* arguments, VARIANT* result, EXCEPINFO* exception,
                         UINT* bad_argument) {
  // Waits pump the host's messages, and one of those may drop the host's reference.
  const Ptr alive(self->object->Outer());
  HRESULT answer = S_OK;
  const HRESULT prepared = Guard([&] {
    const ServedClass& served = self->object->Served();
    const DISPPARAMS& given = Given(arguments);
    const Function* member = MemberOf(served, id, flags);
    const auto name_bad_argument = [&](UINT index) {
      if (bad_argument != nullptr) *bad_argument = index;
    };
    // Wine's DispInvoke passes over a name that it does not know, as Windows' does not.
    if (const auto unknown = member ? Matched(*member, given).UnknownName() : std::nullopt) {
      answer = DISP_E_PARAMNOTFOUND;
      name_bad_argument(*unknown);
      return;
    }
    CompleteArguments complete(served, id, given);
    UINT counted_in_full = 0;
    answer = DispInvoke(self, self->object->DualTypeInfo(), id, flags, complete.Get(), result,
                        exception, &counted_in_full);
    if (answer == DISP_E_TYPEMISMATCH || answer == DISP_E_PARAMNOTFOUND) {
      name_bad_argument(member == nullptr ? 0 : Matched(*member, given).Wrong());
    }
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
