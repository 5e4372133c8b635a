#pragma once

#include "control/win32/StoredForm.h"

namespace vorn::control {

// A form that lives in a window of its container, and takes the focus there.
class InPlaceForm
    : public com::Implements<StoredForm, IOleInPlaceObject, IOleInPlaceActiveObject, IOleControl> {
 public:
  STDMETHODIMP GetWindow(HWND* result) override;
  STDMETHODIMP ContextSensitiveHelp(BOOL /*enter*/) override { return E_NOTIMPL; }

  STDMETHODIMP InPlaceDeactivate() override;
  STDMETHODIMP UIDeactivate() override;
  STDMETHODIMP SetObjectRects(const RECT* place, const RECT* clip) override;
  STDMETHODIMP ReactivateAndUndo() override { return INPLACE_E_NOTUNDOABLE; }

  // The form has no accelerators, menus or tool bars.
  STDMETHODIMP TranslateAccelerator(MSG* /*message*/) override { return S_FALSE; }
  STDMETHODIMP OnFrameWindowActivate(BOOL /*active*/) override { return S_OK; }
  STDMETHODIMP OnDocWindowActivate(BOOL active) override { return active ? S_OK : UIDeactivate(); }
  STDMETHODIMP ResizeBorder(const RECT*, IOleInPlaceUIWindow*, BOOL) override { return S_OK; }
  STDMETHODIMP EnableModeless(BOOL /*enable*/) override { return S_OK; }

  STDMETHODIMP GetControlInfo(CONTROLINFO* result) override;
  STDMETHODIMP OnMnemonic(MSG* /*message*/) override { return S_OK; }
  STDMETHODIMP OnAmbientPropertyChange(DISPID /*property*/) override { return S_OK; }
  STDMETHODIMP FreezeEvents(BOOL freeze) override;

 protected:
  IUnknown* Find(REFIID iid) override;

  // Both throw when the container refuses.
  void ActivateInPlace(IOleClientSite* site);
  void ActivateUserInterface();

 private:
  void OnFocus(bool gained) override;
  LRESULT Filter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

  // Tells the container's windows which object is active: this one, or none.
  void Announce(IOleInPlaceActiveObject* object) const;

  // The container, while the form is active in it.
  struct Place {
    com::Ptr<IOleInPlaceSite> site;
    com::Ptr<IOleInPlaceFrame> frame;
    com::Ptr<IOleInPlaceUIWindow> document;
    com::Ptr<ISimpleFrameSite> filter;
  } place_;
  bool user_interface_active_ = false;
};

}  // namespace vorn::control
