// An object with a dual interface, described by the type library in the module's resources.
#pragma once

#include <ocidl.h>

#include <string>
#include <vector>

#include "com/Description.h"
#include "com/Object.h"
#include "com/Owners.h"

namespace vorn::com {

class Automation;

using Slot = void (*)();

struct ServedClass : ClassDescription {
  std::wstring prog_id;
  std::vector<Slot> vtable;
  Automation* (*create)();
};

// What a pointer to a dual interface points to. Its vtable is put together from the same
// declaration as the type library.
struct Dual {
  const Slot* vtable;
  Automation* object;
};

// The seven slots with which every dual interface starts.
std::vector<Slot> DispatchSlots();

std::wstring ModulePath();
Ptr<ITypeLib> LoadOwnTypeLibrary();

class Automation : public Implements<Object, ISupportErrorInfo, IProvideClassInfo> {
 public:
  // Called once, by the class factory.
  void Bind(const ServedClass& served);

  const ServedClass& Served() const { return *served_; }
  ITypeInfo* DualTypeInfo() const { return dual_type_info_.Get(); }

  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID iid) override;
  STDMETHODIMP GetClassInfo(ITypeInfo** result) override;

 protected:
  IUnknown* Find(REFIID iid) override;

 private:
  const ServedClass* served_ = nullptr;
  Dual dual_{};
  Ptr<ITypeInfo> dual_type_info_;
};

}  // namespace vorn::com
