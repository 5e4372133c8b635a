#include "cardlib/cards/formats/Electric.h"

#include <algorithm>

#include "cardlib/cards/CardFields.h"

namespace vorn::cardlib {

void RequireLimitsFit(const TEData& rec, int32_t max_alert_level1) {
  RequireInRange(rec.CurrentLoad, 1, Le16::kMax, VORN_BAD_CURRENT_LOAD);
  RequireInRange(rec.AlertLevel1, 1, max_alert_level1, VORN_E_BAD_ALERT_LEVEL1);
  RequireInRange(rec.AlertLevel2, 1, Le16::kMax, VORN_E_BAD_ALERT_LEVEL2);
}

void DecodeReturnBytes(ByteView image, size_t at, TEData& rec) {
  rec.ReturnWord1 = Le16{at}.GetOrZero(image);
  rec.ReturnByte1 = U8{at + 2}.GetOrZero(image);
  rec.ReturnByte2 = U8{at + 3}.GetOrZero(image);
  rec.ReturnWord2 = Le16{at + 4}.GetOrZero(image);
  rec.ReturnByte3 = U8{at + 6}.GetOrZero(image);
  rec.ReturnByte4 = U8{at + 7}.GetOrZero(image);
}

void DecodeReturnMaxima(ByteView image, size_t at, TEData& rec) {
  TEData area{};
  DecodeReturnBytes(image, at, area);
  rec.ReturnWord1 = area.ReturnWord1;
  rec.ReturnWord2 = area.ReturnWord2;
  rec.ReturnMax1 = std::max(area.ReturnByte1, area.ReturnByte3);
  rec.ReturnMax2 = std::max(area.ReturnByte2, area.ReturnByte4);
}

}  // namespace vorn::cardlib
