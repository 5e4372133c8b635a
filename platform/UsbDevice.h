#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "platform/Clock.h"

namespace vorn::platform {

enum class DeviceClass { kUsb, kHid };

// The interfaces of that class that are present now, in the system's order.
std::vector<std::string> DevicePaths(DeviceClass device_class);

// An open USB or HID device. A request that the driver leaves pending is cancelled in time.
class UsbDevice {
 public:
  // Both count the report id.
  struct ReportLengths {
    size_t output;
    size_t input;
  };

  UsbDevice(const std::string& path, DeviceClass device_class);
  ~UsbDevice();
  UsbDevice(const UsbDevice&) = delete;
  UsbDevice& operator=(const UsbDevice&) = delete;

  bool IsOpen() const { return native_ != nullptr; }

  bool Write(ByteView bytes);

  // One read, or nothing when it failed. It is empty after the time-out, or sooner with a driver
  // that does not wait.
  std::optional<Bytes> Read(size_t most, Duration timeout);

  // From a HID device's capabilities.
  std::optional<ReportLengths> HidReportLengths() const;

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace vorn::platform
