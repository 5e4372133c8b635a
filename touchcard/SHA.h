#pragma once

#include <array>
#include <cstdint>

namespace vorn::touchcard {

using ShaBlock = std::array<uint8_t, 64>;
using ShaCode = std::array<uint8_t, 20>;

// SHA-1 as the DS1961 computes it: one block that carries its own padding, no final addition of
// the initial values, and the words in the order E, D, C, B, A, each with its low byte first.
ShaCode Sha1Digest(const ShaBlock& message);

}  // namespace vorn::touchcard
