#pragma once

#include "control/win32/Form.h"

namespace vorn::control {

// A form that its container can save and load: in a stream, a storage or a property bag.
class StoredForm
    : public com::Implements<Form, IPersistStreamInit, IPersistStorage, IPersistPropertyBag> {
 public:
  STDMETHODIMP GetClassID(CLSID* result) override;
  STDMETHODIMP IsDirty() override;

  STDMETHODIMP InitNew() override;
  STDMETHODIMP Load(IStream* stream) override;
  STDMETHODIMP Save(IStream* stream, BOOL clear_dirty) override;
  STDMETHODIMP GetSizeMax(ULARGE_INTEGER* result) override;

  STDMETHODIMP InitNew(IStorage* /*storage*/) override { return InitNew(); }
  STDMETHODIMP Load(IStorage* storage) override;
  STDMETHODIMP Save(IStorage* storage, BOOL same_as_loaded) override;
  STDMETHODIMP SaveCompleted(IStorage* /*storage*/) override { return S_OK; }
  STDMETHODIMP HandsOffStorage() override { return S_OK; }

  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog* log) override;
  STDMETHODIMP Save(IPropertyBag* bag, BOOL clear_dirty, BOOL save_all) override;

 protected:
  IUnknown* Find(REFIID iid) override;

 private:
  void Adopt(FormProperties loaded);
  Bytes Snapshot() const;

  // Comparing with this notices every change, also one made through the font object.
  Bytes saved_;
};

}  // namespace vorn::control
