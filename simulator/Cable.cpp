#include "simulator/Cable.h"

#include <algorithm>

#include "simulator/Machine.h"

namespace vorn::sim {

void Cable::Send(Reply reply) {
  if (reply.bytes.empty()) return;
  by_arrival_.emplace_back(Machine().elapsed + reply.delay, std::move(reply.bytes));
}

Bytes Cable::Take(size_t most, platform::Duration timeout) {
  platform::Duration& now = Machine().elapsed;
  const platform::Duration deadline = now + std::max(timeout, platform::Duration::zero());
  if (by_arrival_.empty() || by_arrival_.front().first > deadline) {
    now = deadline;
    return {};
  }
  auto& [arrival, bytes] = by_arrival_.front();
  now = std::max(now, arrival);
  const auto end = bytes.begin() + static_cast<ptrdiff_t>(std::min(most, bytes.size()));
  Bytes taken(bytes.begin(), end);
  bytes.erase(bytes.begin(), end);
  if (bytes.empty()) by_arrival_.pop_front();
  return taken;
}

void Cable::DropArrived() {
  std::erase_if(by_arrival_, [](const auto& reply) { return reply.first <= Machine().elapsed; });
}

}  // namespace vorn::sim
