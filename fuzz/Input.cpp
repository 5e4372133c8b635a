#include "fuzz/Input.h"

#include <algorithm>

namespace vorn::fuzz {

uint8_t Input::Byte() {
  if (size_ == 0) return 0;
  --size_;
  return *data_++;
}

int32_t Input::Number(int32_t first, int32_t last) {
  const uint32_t high = Byte();
  const uint32_t value = (high << 8) | Byte();
  return first + static_cast<int32_t>(value % static_cast<uint32_t>(last - first + 1));
}

Bytes Input::Take(size_t most) {
  const size_t count = std::min(most, size_);
  Bytes taken(data_, data_ + count);
  data_ += count;
  size_ -= count;
  return taken;
}

std::string Input::Until(char separator) {
  const auto* end = std::find(data_, data_ + size_, static_cast<uint8_t>(separator));
  std::string taken(data_, end);
  const size_t used = std::min(size_, taken.size() + 1);
  data_ += used;
  size_ -= used;
  return taken;
}

std::string Input::Rest() {
  std::string rest(data_, data_ + size_);
  data_ += size_;
  size_ = 0;
  return rest;
}

}  // namespace vorn::fuzz
