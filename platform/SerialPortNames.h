#pragma once

#include <string>
#include <vector>

namespace vorn::platform {

// The serial ports that the computer has now, such as "COM3", in no particular order.
std::vector<std::string> SerialPortNames();

}  // namespace vorn::platform
