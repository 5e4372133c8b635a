// Identity and lifetime of COM objects, and of the module that serves them.
#pragma once

#include <ole2.h>

namespace vorn::com {

// The module may be unloaded when every lock has been given back.
void LockModule();
void UnlockModule();
bool IsModuleLocked();

// Lives on the heap until its last reference goes, and keeps the module loaded until then. It
// starts without any reference.
class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // The IUnknown that counts this object's references.
  IUnknown* Inner() { return &inner_; }

  // The IUnknown that its interfaces answer for: the same, unless a container has aggregated it.
  IUnknown* Outer() const { return outer_; }
  void AggregateInto(IUnknown* outer) { outer_ = outer; }

 protected:
  // Null for an interface that the object lacks. It adds no reference.
  virtual IUnknown* Find(REFIID /*iid*/) { return nullptr; }

 private:
  class InnerUnknown final : public IUnknown {
   public:
    explicit InnerUnknown(Object& object) : object_(object) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** result) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;

   private:
    Object& object_;
    LONG references_ = 0;
  };

  InnerUnknown inner_{*this};
  IUnknown* outer_ = &inner_;
};

// Adds interfaces to Object, or to a class derived from it.
template <class Base, class... Interfaces>
class Implements : public Base, public Interfaces... {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** result) override {
    return this->Outer()->QueryInterface(iid, result);
  }
  STDMETHODIMP_(ULONG) AddRef() override { return this->Outer()->AddRef(); }
  STDMETHODIMP_(ULONG) Release() override { return this->Outer()->Release(); }

 protected:
  IUnknown* Find(REFIID iid) override {
    IUnknown* found = nullptr;
    ((found = iid == __uuidof(Interfaces) ? static_cast<Interfaces*>(this) : found), ...);
    return found != nullptr ? found : Base::Find(iid);
  }
};

}  // namespace vorn::com
