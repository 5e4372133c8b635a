/*
 * Maps a VendorID to its row of port rules and functions, and works out the maker when a request
 * leaves it unknown. FindAdapter returns a pointer into the constant table. DetectCardID
 * dereferences the same rows directly, so the table has to keep VendorID 14, 1 and 24.
 */
#include "control/adapters/Adapters.h"

#include <algorithm>

#include "common/Refusal.h"
#include "control/Results.h"
#include "control/adapters/It.h"
#include "control/adapters/Oth.h"
#include "control/adapters/Own.h"
#include "control/adapters/Rf.h"
#include "control/adapters/Sle4442.h"
#include "control/adapters/SystemCard.h"
#include "control/adapters/T5557.h"
#include "control/adapters/Tm.h"
#include "control/adapters/Zs.h"

namespace vorn::control {
namespace {

// A row that ends early takes the defaults of Adapter. An empty port rule means reader 0's
// setting, and PortIndex(1) turns port 3 into 2 and an unset one into 0.
constexpr Adapter kAdapters[] = {
    {1, PortAsSet(0), OwnReadCardID, OwnReadCard, OwnWriteCard, WriteOwnFunctionCard},
    {10, {}, TmReadCardID, TmReadCard, TmWriteCard},
    {13, PortOr(7, 100), RwReadCardID, RwReadCard, RwWriteCard, RwWriteFuncCard, PortOr(7, 100)},
    {14, PortIndex(1), ZsReadCardID, ZsReadCard, ZsWriteCard, ZsWriteFuncCard},
    {15, {}, OthReadCardID, OthReadCard, OthWriteCard, OthWriteFuncCard},
    {16, PortIndex(1), Sle4442ReadCardID, Sle4442ReadCard, Sle4442WriteCard},
    {17, {}, OthReadCardID, Oth17ReadCard, Oth17WriteCard, Oth17WriteFuncCard},
    {18, {}, OthReadCardID, OthReadCard, OthWriteCard, OthWriteFuncCard},
    {20, {}, OthReadCardID, OthReadCard, OthWriteCard, OthWriteFuncCard},
    {24, PortAsSet(6), RfReadCardID, RfReadCard, RfWriteCard},
    {25, PortAsSet(9), T5557ReadCardID, T5557ReadCard, T5557WriteCard, WriteOwnFunctionCard,
     PortOr(9, 1)},
    {27, {}, ItReadCardID, ItReadCard, ItWriteCard},
};

int32_t IdentifyAs(const Adapter& adapter, const ReaderPortMap& ports, TCardInfo& info) {
  RequireZero(adapter.read_card_id(adapter.port.Port(ports), info));
  // Set only once the read has succeeded.
  info.VendorID = adapter.vendor_id;
  return kDone;
}

}  // namespace

const Adapter* FindAdapter(uint8_t vendor_id) {
  const auto* found = std::ranges::find(kAdapters, vendor_id, &Adapter::vendor_id);
  return found == std::end(kAdapters) ? nullptr : found;
}

// A refusal from OthDetectCardID is not final: the loop then tries VendorID 14 on the same reader.
int32_t DetectCardID(const ReaderPortMap& ports, TCardInfo& info) {
  // The makers behind OMeterInterFace share a reader with VendorID 14.
  if (FindAdapter(14)->port.IsSet(ports) &&
      Answered([&] { return OthDetectCardID(info); }) == kDone) {
    return kDone;
  }
  // Only the first of these readers that is set is asked, and its refusal ends the search. With
  // just readers 0 and 6 set, VendorID 1 is tried and 24 is not.
  for (const uint8_t vendor_id : std::array<uint8_t, 3>{14, 1, 24}) {
    const Adapter& adapter = *FindAdapter(vendor_id);
    if (adapter.port.IsSet(ports)) return IdentifyAs(adapter, ports, info);
  }
  return kDone;
}

}  // namespace vorn::control
