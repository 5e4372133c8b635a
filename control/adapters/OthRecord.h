// A request into the record of OMeterInterFace, and back. What has no room there is refused with
// kDataError.
#pragma once

#include <cstdint>

#include "control/request/CardInfo.h"
#include "outside/OMeterInterFace.h"

namespace vorn::control {

OthCardRecord InitOthRecord(int32_t maker_code);

void OthRecordFromInfo(OthCardRecord& record, const TCardInfo& info);
void OthRecordToInfo(const OthCardRecord& record, TCardInfo& info);

// The same for VendorID 17, whose read starts with OthRecordFromInfo() all the same.
void Oth17RecordFromInfo(OthCardRecord& record, const TCardInfo& info);
void Oth17RecordToInfo(const OthCardRecord& record, TCardInfo& info);

// For a write: no entry with a purchase may lose its block to a later one, or find none.
void RequireBlockForEveryPurchase(const TCardInfo& info);

// Nor may OthRecordFromInfo() divide one into units of the multiplier with a part left over.
void RequireWholeUnitsForEveryPurchase(const TCardInfo& info);

}  // namespace vorn::control
