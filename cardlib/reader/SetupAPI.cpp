#include "cardlib/reader/SetupAPI.h"

#include <stdexcept>
#include <string_view>
#include <vector>

#include "common/Text.h"

namespace vorn::cardlib {
namespace {

using platform::DeviceClass;

// In order of preference.
std::vector<std::string_view> Identifiers(DeviceClass device_class) {
  if (device_class == DeviceClass::kUsb) return {"VID_0471&PID_0551"};
  return {"VID_5131&PID_48FF", "VID_5131&PID_2007"};
}

}  // namespace

std::string FindDevicePath(DeviceClass device_class) {
  const std::vector<std::string> paths = platform::DevicePaths(device_class);
  for (const std::string_view identifier : Identifiers(device_class)) {
    for (const std::string& path : paths) {
      if (Contains(ToUpper(path), identifier)) return path;
    }
  }
  return {};
}

std::unique_ptr<platform::UsbDevice> OpenReaderDevice(DeviceClass device_class) {
  const std::string path = FindDevicePath(device_class);
  if (path.empty()) throw std::runtime_error("请检查读写器是否连接正确！");
  auto device = std::make_unique<platform::UsbDevice>(path, device_class);
  if (!device->IsOpen()) throw std::runtime_error("打开读写器设备出错！");
  return device;
}

}  // namespace vorn::cardlib
