// What a simulated device sends back to the computer, and when.
#pragma once

#include <deque>
#include <utility>

#include "common/Bytes.h"
#include "platform/Clock.h"

namespace vorn::sim {

struct Reply {
  Bytes bytes;  // Empty for silence.
  platform::Duration delay{0};
};

// The replies on their way to the native build, on the virtual clock.
class Cable {
 public:
  void Send(Reply reply);

  // Up to `most` bytes of the oldest reply. The clock moves on until it arrives or the time is up.
  Bytes Take(size_t most, platform::Duration timeout);

  void DropArrived();

 private:
  std::deque<std::pair<platform::Duration, Bytes>> by_arrival_;
};

}  // namespace vorn::sim
