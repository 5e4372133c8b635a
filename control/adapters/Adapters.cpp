#include "control/adapters/Adapters.h"

#include <algorithm>

#include "common/Refusal.h"
#include "control/Results.h"
#include "control/adapters/Own.h"
#include "control/adapters/SystemCard.h"
#include "control/adapters/T5557.h"

namespace vorn::control {
namespace {

constexpr Adapter kAdapters[] = {
    {1, PortAsSet(0), OwnReadCardID, OwnReadCard, OwnWriteCard},
    {13, PortOr(7, 100), RwReadCardID, RwReadCard, RwWriteCard, RwWriteFuncCard, PortOr(7, 100)},
    {25, PortAsSet(9), T5557ReadCardID, T5557ReadCard, T5557WriteCard},
};

int32_t IdentifyAs(const Adapter& adapter, const ReaderPortMap& ports, TCardInfo& info) {
  RequireZero(adapter.read_card_id(adapter.port.Port(ports), info));
  info.VendorID = adapter.vendor_id;
  return kDone;
}

}  // namespace

const Adapter* FindAdapter(uint8_t vendor_id) {
  const auto* found = std::ranges::find(kAdapters, vendor_id, &Adapter::vendor_id);
  return found == std::end(kAdapters) ? nullptr : found;
}

int32_t DetectCardID(const ReaderPortMap& ports, TCardInfo& info) {
  const Adapter& own = *FindAdapter(1);
  return own.port.IsSet(ports) ? IdentifyAs(own, ports, info) : kDone;
}

}  // namespace vorn::control
