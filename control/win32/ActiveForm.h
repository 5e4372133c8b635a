#pragma once

#include "control/win32/InPlaceForm.h"

namespace vorn::control {

// A form as an ActiveX control: what a container embeds, sizes, draws and activates.
class ActiveForm : public com::Implements<InPlaceForm, IOleObject, IViewObject2> {
 public:
  STDMETHODIMP SetClientSite(IOleClientSite* site) override;
  STDMETHODIMP GetClientSite(IOleClientSite** result) override;
  STDMETHODIMP Close(DWORD save_option) override;
  STDMETHODIMP DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent,
                      const RECT* place) override;
  STDMETHODIMP GetUserClassID(CLSID* result) override { return GetClassID(result); }
  STDMETHODIMP GetUserType(DWORD form, LPOLESTR* result) override;
  STDMETHODIMP SetExtent(DWORD aspect, SIZEL* extent) override;
  STDMETHODIMP GetExtent(DWORD aspect, SIZEL* result) override;
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* cookie) override;
  STDMETHODIMP Unadvise(DWORD cookie) override;
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** result) override;
  STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* result) override;

  STDMETHODIMP Draw(DWORD aspect, LONG index, void* aspect_info, DVTARGETDEVICE* device,
                    HDC device_canvas, HDC canvas, const RECTL* bounds, const RECTL* window_bounds,
                    BOOL(STDMETHODCALLTYPE* go_on)(ULONG_PTR), ULONG_PTR go_on_data) override;
  STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override;
  STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override;
  STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* result) override {
    return GetExtent(aspect, result);
  }

  // These are for linked documents, which a control is not.
  STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
  STDMETHODIMP Update() override { return S_OK; }
  STDMETHODIMP IsUpToDate() override { return S_OK; }
  STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return E_NOTIMPL; }
  STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** result) override { return None(result); }
  STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP GetClipboardData(DWORD, IDataObject** result) override { return None(result); }
  STDMETHODIMP EnumVerbs(IEnumOLEVERB** result) override { return None(result, OLEOBJ_E_NOVERBS); }
  STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return E_NOTIMPL; }
  STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** result) override {
    return None(result, S_FALSE);
  }
  STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
  STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }

 protected:
  IUnknown* Find(REFIID iid) override;
  void Refresh() override;

 private:
  static HRESULT None(auto** result, HRESULT answer = E_NOTIMPL) {
    if (result != nullptr) *result = nullptr;
    return answer;
  }

  IOleAdviseHolder& Advisers();

  com::Ptr<IOleClientSite> site_;
  com::Ptr<IOleAdviseHolder> advisers_;
  com::Ptr<IAdviseSink> view_sink_;
  DWORD view_flags_ = 0;
};

}  // namespace vorn::control
