#pragma once

#include <cstdint>
#include <thread>

#include "simulator/SerialLine.h"

namespace vorn::test {

// Puts a simulated device on COM11 for as long as it lives, in a program that tools/null-modem has
// started. The device runs on a thread of its own: look at it only between calls.
class NullModem {
 public:
  static constexpr int32_t kPort = 11;
  static constexpr int32_t kFarPort = 12;  // The device's end.

  explicit NullModem(sim::SerialDevice& device);

 private:
  std::jthread far_end_;
};

}  // namespace vorn::test
