/*
 * Runs the registered resets and hands out the world's one lock.
 */
#include "simulator/World.h"

#include <utility>
#include <vector>

namespace vorn::sim {
namespace {

std::vector<std::function<void()>>& Resets() {
  static std::vector<std::function<void()>> resets;
  return resets;
}

}  // namespace

void ResetWorld() {
  // Emptied first, so a device recreated during a reset can register for the next.
  for (const auto& reset : std::exchange(Resets(), {})) reset();
}

void OnReset(std::function<void()> reset) { Resets().push_back(std::move(reset)); }

std::unique_lock<std::recursive_mutex> OneStep() {
  static std::recursive_mutex world;
  return std::unique_lock(world);
}

}  // namespace vorn::sim
