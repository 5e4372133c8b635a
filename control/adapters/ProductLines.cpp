#include "control/adapters/ProductLines.h"

#include "common/Date.h"
#include "control/adapters/Helpers.h"
#include "include/VornMeter.h"

namespace vorn::control {

std::string NormalStatus(const char* status_fields, double reading_date) {
  return std::string("正常") + status_fields + FormatDate(reading_date);
}

int32_t LineOperMode(const TMeterInfo& meter) {
  if (OpensAccount(meter)) return VORN_OPENING;
  return meter.iOpert == kReplaceCard ? VORN_REISSUE : VORN_SALE;
}

}  // namespace vorn::control
