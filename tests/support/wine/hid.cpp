// In place of Windows' own: it describes any open file as the simulated HID reader.
#include <windows.h>
extern "C" {
#include <hidsdi.h>
}

#include "simulator/UsbBus.h"

namespace {

// A second description is refused until the first is freed, so that a leak shows.
bool lent = false;

}  // namespace

void NTAPI HidD_GetHidGuid(GUID* id) {
  *id = {0x4D1E55B2, 0xF16F, 0x11CF, {0x88, 0xCB, 0x00, 0x11, 0x11, 0x00, 0x00, 0x30}};
}

BOOLEAN NTAPI HidD_GetPreparsedData(HANDLE /*device*/, PHIDP_PREPARSED_DATA* description) {
  *description = reinterpret_cast<PHIDP_PREPARSED_DATA>(&lent);
  return !std::exchange(lent, true);
}

BOOLEAN NTAPI HidD_FreePreparsedData(PHIDP_PREPARSED_DATA /*description*/) {
  return std::exchange(lent, false);
}

NTSTATUS NTAPI HidP_GetCaps(PHIDP_PREPARSED_DATA /*description*/, PHIDP_CAPS capabilities) {
  capabilities->InputReportByteLength = vorn::sim::kHidReportLength;
  capabilities->OutputReportByteLength = vorn::sim::kHidReportLength;
  return lent ? HIDP_STATUS_SUCCESS : HIDP_STATUS_INVALID_PREPARSED_DATA;
}
