#include "control/win32/StoredForm.h"

#include "com/Guard.h"

namespace vorn::control {
namespace {

using com::Check;
using com::Given;
using com::Guard;
using com::Ptr;

constexpr wchar_t kStreamName[] = L"Contents";

}  // namespace

IUnknown* StoredForm::Find(REFIID iid) {
  return Implements::Find(iid == IID_IPersist ? IID_IPersistStreamInit : iid);
}

Bytes StoredForm::Snapshot() const {
  Ptr<IStream> stream;
  Check(CreateStreamOnHGlobal(nullptr, TRUE, stream.Receive()));
  SaveProperties(properties, *stream.Get());
  ULARGE_INTEGER size{};
  Check(stream->Seek({}, STREAM_SEEK_CUR, &size));
  Check(stream->Seek({}, STREAM_SEEK_SET, nullptr));
  Bytes bytes(size.LowPart);
  Check(stream->Read(bytes.data(), bytes.size(), nullptr));
  return bytes;
}

void StoredForm::Adopt(FormProperties loaded) {
  properties = std::move(loaded);
  saved_ = Snapshot();
  Refresh();
}

STDMETHODIMP StoredForm::GetClassID(CLSID* result) {
  return Guard([&] { Given(result) = Served().info.clsid; });
}

STDMETHODIMP StoredForm::IsDirty() {
  bool unchanged = false;
  Guard([&] { unchanged = Snapshot() == saved_; });
  return unchanged ? S_FALSE : S_OK;
}

STDMETHODIMP StoredForm::InitNew() {
  return Guard([&] { saved_ = Snapshot(); });
}

STDMETHODIMP StoredForm::Load(IStream* stream) {
  // A host does not open a form whose control fails to load, and no sale depends on a property.
  return Guard([&] { Adopt(LoadProperties(Given(stream)).value_or(properties)); });
}

STDMETHODIMP StoredForm::Save(IStream* stream, BOOL clear_dirty) {
  return Guard([&] {
    SaveProperties(properties, Given(stream));
    if (clear_dirty) saved_ = Snapshot();
  });
}

STDMETHODIMP StoredForm::GetSizeMax(ULARGE_INTEGER* result) {
  return Guard([&] { Given(result).QuadPart = Snapshot().size(); });
}

STDMETHODIMP StoredForm::Load(IStorage* storage) {
  return Guard([&] {
    Ptr<IStream> stream;
    Check(Given(storage).OpenStream(kStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0,
                                    stream.Receive()));
    Check(Load(stream.Get()));
  });
}

STDMETHODIMP StoredForm::Save(IStorage* storage, BOOL same_as_loaded) {
  return Guard([&] {
    Ptr<IStream> stream;
    Check(Given(storage).CreateStream(kStreamName, STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE,
                                      0, 0, stream.Receive()));
    Check(Save(stream.Get(), same_as_loaded));
  });
}

STDMETHODIMP StoredForm::Load(IPropertyBag* bag, IErrorLog* log) {
  return Guard([&] { Adopt(LoadProperties(Given(bag), log)); });
}

STDMETHODIMP StoredForm::Save(IPropertyBag* bag, BOOL clear_dirty, BOOL /*save_all*/) {
  return Guard([&] {
    SaveProperties(properties, Given(bag));
    if (clear_dirty) saved_ = Snapshot();
  });
}

}  // namespace vorn::control
