#include "com/Object.h"

#include <atomic>

namespace vorn::com {
namespace {

std::atomic<int> module_locks = 0;

}  // namespace

void LockModule() { ++module_locks; }
void UnlockModule() { --module_locks; }
bool IsModuleLocked() { return module_locks > 0; }

Object::Object() { LockModule(); }
Object::~Object() { UnlockModule(); }

STDMETHODIMP Object::InnerUnknown::QueryInterface(REFIID iid, void** result) {
  if (result == nullptr) return E_POINTER;
  IUnknown* found = iid == IID_IUnknown ? this : object_.Find(iid);
  *result = found;
  if (found == nullptr) return E_NOINTERFACE;
  found->AddRef();
  return S_OK;
}

STDMETHODIMP_(ULONG) Object::InnerUnknown::AddRef() { return InterlockedIncrement(&references_); }

STDMETHODIMP_(ULONG) Object::InnerUnknown::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) {
    // A reference taken and dropped by a destructor must not end the object again.
    references_ = 1;
    delete &object_;
  }
  return left;
}

}  // namespace vorn::com
