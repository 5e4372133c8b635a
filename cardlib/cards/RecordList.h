#pragma once

#include <array>

#include "include/VornMeter.h"

namespace vorn::cardlib {

// The records of one write; null marks an absent one. A record's Slot chooses its meter, and not
// its place in the list.
struct RecordList {
  const TEData* electric = nullptr;
  std::array<const TWData*, 4> water{};
  std::array<const TOData*, 6> third{};

  // Calls `visit` with each record present, in list order.
  template <class Visit>
  void ForEach(Visit visit) const {
    if (electric != nullptr) visit(*electric);
    for (const TWData* rec : water) {
      if (rec != nullptr) visit(*rec);
    }
    for (const TOData* rec : third) {
      if (rec != nullptr) visit(*rec);
    }
  }

  bool HasWater() const { return water != decltype(water){}; }
  bool HasThird() const { return third != decltype(third){}; }
};

static_assert(sizeof(RecordList) == 11 * sizeof(void*), "YHMeterInterFace takes it by value");

}  // namespace vorn::cardlib
