#include "com/typelib/Writer.h"

#include <cstdio>
#include <deque>
#include <map>
#include <typeindex>

#include "com/Guard.h"
#include "com/Owners.h"

namespace vorn::com {
namespace {

constexpr size_t kDispatchSlots = 7;

// The interface takes texts that it never changes as pointers to non-const.
LPOLESTR Text(const wchar_t* text) { return const_cast<LPOLESTR>(text); }

class Writer {
 public:
  Writer(const LibraryInfo& info, const wchar_t* file_name) {
    Check(LoadTypeLib(L"stdole2.tlb", standard_.Receive()));
    Check(CreateTypeLib2(SYS_WIN32, file_name, library_.Receive()));
    Check(library_->SetLcid(info.locale));
    Check(library_->SetName(Text(info.name)));
    Check(library_->SetGuid(info.libid));
    Check(library_->SetVersion(info.major_version, info.minor_version));
    if (info.help != nullptr) Check(library_->SetDocString(Text(info.help)));
  }

  void AddEnumeration(const EnumerationDescription& enumeration) {
    const Ptr type = NewType(TKIND_ENUM, {enumeration.name, enumeration.guid});
    UINT index = 0;
    for (const Enumerator& enumerator : enumeration.values) {
      Variant value(enumerator.value);
      VARDESC constant{};
      constant.memid = MEMBERID_NIL;
      constant.varkind = VAR_CONST;
      constant.lpvarValue = &value;
      constant.elemdescVar.tdesc.vt = VT_INT;
      Check(type->AddVarDesc(index, &constant));
      Check(type->SetVarName(index++, Text(enumerator.name)));
    }
    Check(type->LayOut());
    enumerations_[*enumeration.type] = Query<ITypeInfo>(type.Get());
  }

  void AddClass(const ClassDescription& description) {
    const ClassInfo& info = description.info;
    const Ptr dual = AddInterface(TKIND_INTERFACE, info.dual, description.functions);
    const Ptr type = NewType(TKIND_COCLASS, {info.name, info.clsid, info.help, info.flags});
    Implement(*type.Get(), 0, dual, IMPLTYPEFLAG_FDEFAULT);
    if (info.events.name != nullptr) {
      Implement(*type.Get(), 1, AddInterface(TKIND_DISPATCH, info.events, description.events),
                IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE);
    }
    Check(type->LayOut());
    if ((info.flags & TYPEFLAG_FCONTROL) != 0) Check(library_->SetLibFlags(LIBFLAG_FCONTROL));
  }

  void Save() { Check(library_->SaveAllChanges()); }

 private:
  Ptr<ICreateTypeInfo> NewType(TYPEKIND kind, const InterfaceInfo& info) {
    Ptr<ICreateTypeInfo> type;
    Check(library_->CreateTypeInfo(Text(info.name), kind, type.Receive()));
    if (info.iid != GUID{}) Check(type->SetGuid(info.iid));
    if (info.help != nullptr) Check(type->SetDocString(Text(info.help)));
    Check(type->SetTypeFlags(info.flags));
    return type;
  }

  Ptr<ITypeInfo> StandardType(REFGUID guid) {
    Ptr<ITypeInfo> type;
    Check(standard_->GetTypeInfoOfGuid(guid, type.Receive()));
    return type;
  }

  static HREFTYPE Refer(ICreateTypeInfo& from, const Ptr<ITypeInfo>& to) {
    HREFTYPE reference = 0;
    Check(from.AddRefTypeInfo(to.Get(), &reference));
    return reference;
  }

  static void Implement(ICreateTypeInfo& type, UINT index, const Ptr<ITypeInfo>& base, int flags) {
    Check(type.AddImplType(index, Refer(type, base)));
    if (flags != 0) Check(type.SetImplTypeFlags(index, flags));
  }

  Ptr<ITypeInfo> AddInterface(TYPEKIND kind, InterfaceInfo info,
                              const std::vector<Function>& functions) {
    const bool is_dual = kind == TKIND_INTERFACE;
    info.flags |= TYPEFLAG_FDISPATCHABLE;
    if (is_dual) info.flags |= TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION;
    const Ptr type = NewType(kind, info);
    // Given a base, an event interface would list the functions of IDispatch as events.
    if (is_dual) Implement(*type.Get(), 0, StandardType(IID_IDispatch), 0);
    UINT index = 0;
    for (const Function& function : functions) AddFunction(*type.Get(), index++, function, is_dual);
    Check(type->LayOut());
    return Query<ITypeInfo>(type.Get());
  }

  void AddFunction(ICreateTypeInfo& owner, UINT index, const Function& function, bool is_dual) {
    std::vector<ELEMDESC> parameters;
    std::vector<LPOLESTR> names{Text(function.name)};
    for (const Parameter& parameter : function.parameters) {
      parameters.push_back(Describe(owner, parameter));
      names.push_back(Text(parameter.name));
    }
    // The value that is assigned to a property has no name.
    if ((function.kind & (INVOKE_PROPERTYPUT | INVOKE_PROPERTYPUTREF)) != 0) names.pop_back();

    FUNCDESC entry{};
    entry.memid = function.id;
    entry.invkind = function.kind;
    entry.callconv = CC_STDCALL;
    entry.funckind = is_dual ? FUNC_PUREVIRTUAL : FUNC_DISPATCH;
    entry.elemdescFunc.tdesc.vt = is_dual ? VT_HRESULT : VT_VOID;
    if (is_dual) entry.oVft = static_cast<SHORT>((kDispatchSlots + index) * sizeof(void*));
    entry.cParams = static_cast<SHORT>(parameters.size());
    entry.lprgelemdescParam = parameters.data();
    Check(owner.AddFuncDesc(index, &entry));
    Check(owner.SetFuncAndParamNames(index, names.data(), names.size()));
  }

  ELEMDESC Describe(ICreateTypeInfo& owner, const Parameter& parameter) {
    ELEMDESC element{};
    element.tdesc = Describe(owner, parameter.type);
    element.paramdesc.wParamFlags = parameter.flags;
    if ((parameter.flags & PARAMFLAG_FHASDEFAULT) != 0) {
      PARAMDESCEX& fallback = defaults_.emplace_back();
      fallback.cBytes = sizeof fallback;
      fallback.varDefaultValue = Convert(Variant(), parameter.type.vt).Detach();
      element.paramdesc.pparamdescex = &fallback;
    }
    return element;
  }

  TYPEDESC Describe(ICreateTypeInfo& owner, const Type& type) {
    TYPEDESC described{};
    described.vt = type.vt;
    if (type.vt == VT_SAFEARRAY) {
      described.lptdesc = &inner_types_.emplace_back(Describe(owner, Type{.vt = VT_UI1}));
    } else if (type.enumeration != nullptr) {
      described.hreftype = Refer(owner, enumerations_.at(*type.enumeration));
    } else if (type.vt == VT_USERDEFINED) {
      described.hreftype = Refer(owner, StandardType(type.standard));
    }
    for (int i = 0; i < type.pointers; ++i) {
      described.lptdesc = &inner_types_.emplace_back(described);
      described.vt = VT_PTR;
    }
    return described;
  }

  Ptr<ITypeLib> standard_;
  Ptr<ICreateTypeLib2> library_;
  std::map<std::type_index, Ptr<ITypeInfo>> enumerations_;

  // What descriptions point to.
  std::deque<TYPEDESC> inner_types_;
  std::deque<PARAMDESCEX> defaults_;
};

}  // namespace

int WriteTypeLibrary(const LibraryDescription& description, const wchar_t* file_name) try {
  Writer writer(description.info, file_name);
  for (const auto& enumeration : description.enumerations) writer.AddEnumeration(enumeration);
  for (const auto& served : description.classes) writer.AddClass(served);
  writer.Save();
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "The type library was not written: %s\n", error.what());
  return 1;
}

}  // namespace vorn::com
