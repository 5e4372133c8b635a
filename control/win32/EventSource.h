#pragma once

#include <map>
#include <span>

#include "com/Automation.h"

namespace vorn::control {

// An object with one connection point, for the event interface of its class.
class EventSource : public com::Implements<com::Automation, IConnectionPointContainer> {
 public:
  STDMETHODIMP EnumConnectionPoints(IEnumConnectionPoints** result) override;
  STDMETHODIMP FindConnectionPoint(REFIID iid, IConnectionPoint** result) override;

 protected:
  // What a sink answers is its own affair. Events are dropped while the container has frozen them.
  void Fire(DISPID event, std::span<VARIANT> arguments = {}) noexcept;
  void FreezeSinks(bool frozen);

 private:
  class Point;

  std::map<DWORD, com::Ptr<IDispatch>> sinks_;
  DWORD last_cookie_ = 0;
  int freezes_ = 0;
};

}  // namespace vorn::control
