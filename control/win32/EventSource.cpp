#include "control/win32/EventSource.h"

#include <olectl.h>

#include <algorithm>

#include "com/Guard.h"

namespace vorn::control {
namespace {

using com::Check;
using com::Given;
using com::Guard;
using com::Ptr;

class OnePointList final : public com::Implements<com::Object, IEnumConnectionPoints> {
 public:
  OnePointList(Ptr<IConnectionPoint> point, bool passed)
      : point_(std::move(point)), passed_(passed) {}

  STDMETHODIMP Next(ULONG count, IConnectionPoint** points, ULONG* fetched) override {
    if (points == nullptr) return E_POINTER;
    const ULONG taken = Advance(count);
    if (taken > 0) *points = Ptr(point_).Detach();
    if (fetched != nullptr) *fetched = taken;
    return taken == count ? S_OK : S_FALSE;
  }

  STDMETHODIMP Skip(ULONG count) override { return Advance(count) == count ? S_OK : S_FALSE; }

  STDMETHODIMP Reset() override {
    passed_ = false;
    return S_OK;
  }

  STDMETHODIMP Clone(IEnumConnectionPoints** result) override {
    return Guard([&] { Given(result) = Ptr(new OnePointList(point_, passed_)).Detach(); });
  }

 private:
  ULONG Advance(ULONG count) { return count > 0 && !std::exchange(passed_, true) ? 1 : 0; }

  Ptr<IConnectionPoint> point_;
  bool passed_;
};

}  // namespace

class EventSource::Point final : public com::Implements<com::Object, IConnectionPoint> {
 public:
  explicit Point(EventSource* source) : source_(source) {}

  STDMETHODIMP GetConnectionInterface(IID* result) override {
    return Guard([&] { Given(result) = source_->Served().info.events.iid; });
  }

  STDMETHODIMP GetConnectionPointContainer(IConnectionPointContainer** result) override {
    return Guard([&] { Given(result) = Ptr(source_).Detach(); });
  }

  STDMETHODIMP Advise(IUnknown* sink, DWORD* cookie) override {
    return Guard([&] {
      Given(cookie) = 0;
      Ptr events = com::Query<IDispatch>(&Given(sink), source_->Served().info.events.iid);
      // The sinks of some script hosts answer only as IDispatch.
      if (!events) events = com::Query<IDispatch>(sink);
      if (!events) Check(CONNECT_E_CANNOTCONNECT);
      source_->sinks_[++source_->last_cookie_] = events;
      *cookie = source_->last_cookie_;
    });
  }

  STDMETHODIMP Unadvise(DWORD cookie) override {
    return source_->sinks_.extract(cookie) ? S_OK : CONNECT_E_NOCONNECTION;
  }

  STDMETHODIMP EnumConnections(IEnumConnections** result) override {
    if (result != nullptr) *result = nullptr;
    return E_NOTIMPL;
  }

 private:
  Ptr<EventSource> source_;
};

STDMETHODIMP EventSource::EnumConnectionPoints(IEnumConnectionPoints** result) {
  return Guard([&] {
    Given(result) = nullptr;
    const Ptr<IConnectionPoint> point(new Point(this));
    *result = Ptr(new OnePointList(point, false)).Detach();
  });
}

STDMETHODIMP EventSource::FindConnectionPoint(REFIID iid, IConnectionPoint** result) {
  return Guard([&] {
    Given(result) = nullptr;
    if (iid != Served().info.events.iid) Check(CONNECT_E_NOCONNECTION);
    *result = Ptr(new Point(this)).Detach();
  });
}

void EventSource::Fire(DISPID event, std::span<VARIANT> arguments) noexcept {
  if (freezes_ > 0) return;
  // A sink may connect or disconnect any sink while it is being called.
  DWORD cookie = 0;
  for (auto next = sinks_.begin(); next != sinks_.end(); next = sinks_.upper_bound(cookie)) {
    cookie = next->first;
    DISPPARAMS parameters{arguments.data(), nullptr, arguments.size(), 0};
    Ptr(next->second)
        ->Invoke(event, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &parameters, nullptr,
                 nullptr, nullptr);
  }
}

void EventSource::FreezeSinks(bool frozen) { freezes_ = std::max(0, freezes_ + (frozen ? 1 : -1)); }

}  // namespace vorn::control
