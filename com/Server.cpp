#include "com/Server.h"

#include "com/Guard.h"

namespace vorn::com {
namespace {

class ClassFactory final : public Implements<Object, IClassFactory> {
 public:
  explicit ClassFactory(const ServedClass& served) : served_(served) {}

  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** result) override {
    return Guard([&] {
      Given(result) = nullptr;
      if (outer != nullptr && iid != IID_IUnknown) Check(CLASS_E_NOAGGREGATION);
      Automation* object = served_.create();
      const Ptr inner(object->Inner());
      object->Bind(served_);
      if (outer != nullptr) object->AggregateInto(outer);
      Check(inner->QueryInterface(iid, result));
    });
  }

  STDMETHODIMP LockServer(BOOL lock) override {
    lock ? LockModule() : UnlockModule();
    return S_OK;
  }

 private:
  const ServedClass& served_;
};

Ptr<IClassFactory> FactoryOf(REFCLSID clsid) {
  for (const ServedClass& served : TheServer().classes) {
    if (served.info.clsid == clsid && (served.info.flags & TYPEFLAG_FCANCREATE) != 0) {
      return Ptr<IClassFactory>(new ClassFactory(served));
    }
  }
  throw Error(CLASS_E_CLASSNOTAVAILABLE, "The class cannot be created");
}

}  // namespace
}  // namespace vorn::com

namespace com = vorn::com;

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** result) {
  return com::Guard([&] {
    com::Given(result) = nullptr;
    com::Check(com::FactoryOf(clsid)->QueryInterface(iid, result));
  });
}

STDAPI DllCanUnloadNow() { return com::IsModuleLocked() ? S_FALSE : S_OK; }

STDAPI DllRegisterServer() {
  return com::Guard([] { com::Register(com::TheServer()); });
}

STDAPI DllUnregisterServer() {
  return com::Guard([] { com::Unregister(com::TheServer()); });
}
