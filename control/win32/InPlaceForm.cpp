#include "control/win32/InPlaceForm.h"

#include "com/Guard.h"

namespace vorn::control {

using com::Check;
using com::Given;
using com::Guard;
using com::Ptr;
using com::Query;

// Every call to the container, and every event, may come back and deactivate the form. So the
// functions here call the container through references of their own.

IUnknown* InPlaceForm::Find(REFIID iid) {
  return Implements::Find(iid == IID_IOleWindow ? IID_IOleInPlaceObject : iid);
}

void InPlaceForm::ActivateInPlace(IOleClientSite* site) {
  if (Window() != nullptr) return;
  // The container may have destroyed the window along with its own.
  InPlaceDeactivate();

  Place place{Query<IOleInPlaceSite>(site), {}, {}, Query<ISimpleFrameSite>(site)};
  if (!place.site || place.site->CanInPlaceActivate() != S_OK) Check(OLEOBJ_E_INVALIDVERB);
  Check(place.site->OnInPlaceActivate());
  place_ = place;
  try {
    HWND parent = nullptr;
    RECT area{};
    RECT clip{};
    OLEINPLACEFRAMEINFO frame_info{};
    frame_info.cb = sizeof frame_info;
    Check(place.site->GetWindow(&parent));
    Check(place.site->GetWindowContext(place_.frame.Receive(), place_.document.Receive(), &area,
                                       &clip, &frame_info));
    OpenWindow(parent, area);
    SetObjectRects(&area, &clip);
  } catch (...) {
    InPlaceDeactivate();
    throw;
  }
  site->ShowObject();
}

void InPlaceForm::ActivateUserInterface() {
  if (Window() == nullptr || !place_.site || std::exchange(user_interface_active_, true)) return;
  const HRESULT result = Ptr(place_.site)->OnUIActivate();
  if (FAILED(result)) user_interface_active_ = false;
  Check(result);
  Announce(this);
  if (Window() != nullptr && GetFocus() != Window()) SetFocus(Window());
}

void InPlaceForm::Announce(IOleInPlaceActiveObject* object) const {
  for (const Ptr<IOleInPlaceUIWindow>& window :
       {Ptr<IOleInPlaceUIWindow>(place_.frame.Get()), place_.document}) {
    if (!window) continue;
    window->SetActiveObject(object, nullptr);
    if (object != nullptr) window->SetBorderSpace(nullptr);
  }
}

STDMETHODIMP InPlaceForm::UIDeactivate() {
  if (!std::exchange(user_interface_active_, false)) return S_OK;
  const Ptr site = place_.site;
  Announce(nullptr);
  if (site) site->OnUIDeactivate(FALSE);
  return S_OK;
}

STDMETHODIMP InPlaceForm::InPlaceDeactivate() {
  const Ptr alive(Outer());
  UIDeactivate();
  const Place place = std::exchange(place_, {});
  if (!place.site) return S_OK;
  CloseWindow();
  place.site->OnInPlaceDeactivate();
  return S_OK;
}

STDMETHODIMP InPlaceForm::SetObjectRects(const RECT* place, const RECT* clip) {
  if (place == nullptr) return E_POINTER;
  if (Window() == nullptr) return S_OK;
  RECT shown = *place;
  if (clip != nullptr) IntersectRect(&shown, place, clip);
  const bool is_cut = !EqualRect(&shown, place);
  OffsetRect(&shown, -place->left, -place->top);
  // The window owns the region from here on.
  SetWindowRgn(Window(), is_cut ? CreateRectRgnIndirect(&shown) : nullptr, TRUE);
  SetWindowPos(Window(), nullptr, place->left, place->top, place->right - place->left,
               place->bottom - place->top, SWP_NOZORDER | SWP_NOACTIVATE);
  return S_OK;
}

STDMETHODIMP InPlaceForm::GetWindow(HWND* result) {
  if (result == nullptr) return E_POINTER;
  *result = Window();
  return Window() != nullptr ? S_OK : E_FAIL;
}

STDMETHODIMP InPlaceForm::GetControlInfo(CONTROLINFO* result) {
  return Guard([&] { Given(result) = {sizeof(CONTROLINFO), nullptr, 0, 0}; });
}

STDMETHODIMP InPlaceForm::FreezeEvents(BOOL freeze) {
  FreezeSinks(freeze);
  return S_OK;
}

void InPlaceForm::OnFocus(bool gained) {
  if (gained) Guard([&] { ActivateUserInterface(); });
  if (const Ptr site = Query<IOleControlSite>(place_.site.Get())) site->OnFocus(gained);
}

LRESULT InPlaceForm::Filter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  const Ptr filter = place_.filter;
  if (!filter) return Handle(window, message, wparam, lparam);
  LRESULT result = 0;
  DWORD cookie = 0;
  if (filter->PreMessageFilter(window, message, wparam, lparam, &result, &cookie) == S_FALSE) {
    return result;
  }
  result = Handle(window, message, wparam, lparam);
  filter->PostMessageFilter(window, message, wparam, lparam, &result, cookie);
  return result;
}

}  // namespace vorn::control
