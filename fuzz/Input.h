// The fuzzer's input, taken apart from the front.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/Bytes.h"

namespace vorn::fuzz {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  // 0 once the input is used up.
  uint8_t Byte();
  int32_t Number(int32_t first, int32_t last);

  // Up to `most` bytes.
  Bytes Take(size_t most);
  // The bytes up to the next `separator`, or to the end.
  std::string Until(char separator);
  std::string Rest();

  bool empty() const { return size_ == 0; }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace vorn::fuzz
