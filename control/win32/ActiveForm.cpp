#include "control/win32/ActiveForm.h"

#include "com/Guard.h"

namespace vorn::control {
namespace {

using com::Check;
using com::Given;
using com::Guard;
using com::Ptr;

void RequireContent(DWORD aspect) {
  if (aspect != DVASPECT_CONTENT) Check(DV_E_DVASPECT);
}

}  // namespace

IUnknown* ActiveForm::Find(REFIID iid) {
  return Implements::Find(iid == IID_IViewObject ? IID_IViewObject2 : iid);
}

void ActiveForm::Refresh() {
  Form::Refresh();
  const Ptr sink = view_sink_;
  if ((view_flags_ & ADVF_ONLYONCE) != 0) view_sink_ = {};
  if (sink) sink->OnViewChange(DVASPECT_CONTENT, -1);
}

STDMETHODIMP ActiveForm::SetClientSite(IOleClientSite* site) {
  if (site != site_.Get()) InPlaceDeactivate();
  site_ = Ptr(site);
  return S_OK;
}

STDMETHODIMP ActiveForm::GetClientSite(IOleClientSite** result) {
  return Guard([&] { Given(result) = Ptr(site_).Detach(); });
}

STDMETHODIMP ActiveForm::Close(DWORD save_option) {
  const Ptr alive(Outer());
  InPlaceDeactivate();
  if (save_option != OLECLOSE_NOSAVE && site_ && IsDirty() == S_OK) Ptr(site_)->SaveObject();
  if (advisers_) advisers_->SendOnClose();
  return S_OK;
}

STDMETHODIMP ActiveForm::DoVerb(LONG verb, MSG* /*message*/, IOleClientSite* site, LONG /*index*/,
                                HWND /*parent*/, const RECT* /*place*/) {
  if (verb == OLEIVERB_HIDE) return InPlaceDeactivate();
  if (verb == OLEIVERB_DISCARDUNDOSTATE) return S_OK;
  if (verb == OLEIVERB_OPEN || verb < OLEIVERB_DISCARDUNDOSTATE) return E_NOTIMPL;
  const Ptr alive(Outer());
  const HRESULT result = Guard([&] {
    ActivateInPlace((site_ ? site_ : Ptr(site)).Get());
    if (verb != OLEIVERB_INPLACEACTIVATE && verb != OLEIVERB_SHOW) ActivateUserInterface();
  });
  // A verb of the container's own invention is taken as the primary one.
  return SUCCEEDED(result) && verb > OLEIVERB_PRIMARY ? OLEOBJ_S_INVALIDVERB : result;
}

STDMETHODIMP ActiveForm::GetUserType(DWORD form, LPOLESTR* result) {
  return Guard([&] { Check(OleRegGetUserType(Served().info.clsid, form, &Given(result))); });
}

STDMETHODIMP ActiveForm::SetExtent(DWORD aspect, SIZEL* extent) {
  return Guard([&] {
    RequireContent(aspect);
    properties.extent = Given(extent);
  });
}

STDMETHODIMP ActiveForm::GetExtent(DWORD aspect, SIZEL* result) {
  return Guard([&] {
    RequireContent(aspect);
    Given(result) = properties.extent;
  });
}

IOleAdviseHolder& ActiveForm::Advisers() {
  if (!advisers_) Check(CreateOleAdviseHolder(advisers_.Receive()));
  return *advisers_.Get();
}

STDMETHODIMP ActiveForm::Advise(IAdviseSink* sink, DWORD* cookie) {
  return Guard([&] { Check(Advisers().Advise(sink, cookie)); });
}

STDMETHODIMP ActiveForm::Unadvise(DWORD cookie) {
  return Guard([&] { Check(Advisers().Unadvise(cookie)); });
}

STDMETHODIMP ActiveForm::EnumAdvise(IEnumSTATDATA** result) {
  return Guard([&] { Check(Advisers().EnumAdvise(result)); });
}

STDMETHODIMP ActiveForm::GetMiscStatus(DWORD /*aspect*/, DWORD* result) {
  // A container that is not asked to would only draw the form: no window, and so no events.
  constexpr DWORD kNeedsWindow = OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT;
  return Guard([&] { Given(result) = Served().info.misc_status | kNeedsWindow; });
}

STDMETHODIMP ActiveForm::Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC canvas,
                              const RECTL* bounds, const RECTL*,
                              BOOL(STDMETHODCALLTYPE*)(ULONG_PTR), ULONG_PTR) {
  return Guard([&] {
    RequireContent(aspect);
    const RECTL& area = Given(bounds);
    Paint(canvas, {area.left, area.top, area.right, area.bottom});
  });
}

STDMETHODIMP ActiveForm::SetAdvise(DWORD /*aspects*/, DWORD flags, IAdviseSink* sink) {
  view_sink_ = Ptr(sink);
  view_flags_ = flags;
  return Guard([&] {
    if ((flags & ADVF_PRIMEFIRST) != 0) Refresh();
  });
}

STDMETHODIMP ActiveForm::GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) {
  if (aspects != nullptr) *aspects = DVASPECT_CONTENT;
  if (flags != nullptr) *flags = view_flags_;
  if (sink != nullptr) *sink = Ptr(view_sink_).Detach();
  return S_OK;
}

}  // namespace vorn::control
