// The readers' time-outs are counted in ticks.
#pragma once

#include <algorithm>

#include "platform/Clock.h"
#include "platform/PromptWindow.h"

namespace vorn::cardlib {

using namespace std::chrono_literals;
using platform::Duration;

constexpr Duration kTick = 101ms;

// The time that the user has to press the meter's key.
constexpr Duration kKeyPressTimeout = 100 * kTick;

// Waits until `look` succeeds, processing the host's messages between looks. `look` may block for
// the time that it is given. There is always a look after the messages, so a reply is not lost
// because the host took long over one of them.
template <class Look>
bool AwaitWithMessages(Duration timeout, Look look) {
  constexpr Duration kLookInterval = 30ms;
  const Duration deadline = platform::Elapsed() + timeout;
  Duration next_look{};
  do {
    platform::ProcessMessages();
    const Duration now = platform::Elapsed();
    next_look = std::min(now + kLookInterval, deadline);
    if (look(next_look - now)) return true;
    platform::Sleep(next_look - platform::Elapsed());
  } while (next_look < deadline);
  return false;
}

}  // namespace vorn::cardlib
