// What every export does with the host's arguments and for its result.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>

#include "common/Refusal.h"
#include "include/tagrd32.h"

namespace vorn::tagrd {

template <class Work>
int16_t Answer(Work work) {
  return static_cast<int16_t>(Guarded(TAG_WRITE_FAILED, [&] {
    work();
    return TAG_OK;
  }));
}

// The host's buffer of `count` elements. A count of 0 or less needs none.
template <class Element>
std::span<Element> Buffer(Element* first, int32_t count) {
  Require(first != nullptr || count <= 0, TAG_BAD_ADDRESS);
  return {first, static_cast<size_t>(std::max(count, 0))};
}

}  // namespace vorn::tagrd
