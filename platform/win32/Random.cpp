#include "platform/Random.h"

#include <random>

namespace vorn::platform {

uint32_t RandomBelow(uint32_t limit) {
  std::random_device source;
  return std::uniform_int_distribution<uint32_t>(0, limit - 1)(source);
}

}  // namespace vorn::platform
