#pragma once

#include <optional>
#include <string>

#include "simulator/readers/SerialReader.h"
#include "simulator/readers/UsbReaders.h"
#include "tests/support/Support.h"
#include "tests/support/wine/NullModem.h"
#include "tests/support/wine/UsbPipe.h"

namespace vorn::test {

// Configures the card library for reader type 0, 3 or 5, and serves that reader for one call.
class PluggedReader {
 public:
  explicit PluggedReader(int type) {
    SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器类型=" + std::to_string(type));
    if (type == 0) cable_.emplace(sim::SerialReader());
    if (type == 3) pipe_.emplace(platform::DeviceClass::kUsb, sim::UsbReader());
    if (type == 5) pipe_.emplace(platform::DeviceClass::kHid, sim::HidReader());
  }

 private:
  std::optional<NullModem> cable_;
  std::optional<UsbPipe> pipe_;
};

}  // namespace vorn::test
