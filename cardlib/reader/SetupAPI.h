#pragma once

#include <memory>
#include <string>

#include "platform/UsbDevice.h"

namespace vorn::cardlib {

// The path of our reader among the devices of that class. Empty when it is not plugged in.
std::string FindDevicePath(platform::DeviceClass device_class);

// Throws when the reader is missing or cannot be opened.
std::unique_ptr<platform::UsbDevice> OpenReaderDevice(platform::DeviceClass device_class);

}  // namespace vorn::cardlib
