#include "touchcard/SHA.h"

#include <bit>
#include <cstddef>

#include "common/Fields.h"

namespace vorn::touchcard {
namespace {

constexpr size_t kSteps = 80;

std::array<uint32_t, kSteps> Schedule(const ShaBlock& message) {
  std::array<uint32_t, kSteps> w{};
  for (size_t t = 0; t < kSteps; ++t) {
    w[t] = t < 16 ? static_cast<uint32_t>(Be32{4 * t}.Get(message))
                  : std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
  }
  return w;
}

// A step's function of three words, plus its constant.
uint32_t Mix(size_t step, uint32_t b, uint32_t c, uint32_t d) {
  if (step < 20) return ((b & c) | (~b & d)) + 0x5A827999;
  if (step < 40) return (b ^ c ^ d) + 0x6ED9EBA1;
  if (step < 60) return ((b & c) | (b & d) | (c & d)) + 0x8F1BBCDC;
  return (b ^ c ^ d) + 0xCA62C1D6;
}

}  // namespace

ShaCode Sha1Digest(const ShaBlock& message) {
  const auto w = Schedule(message);
  std::array<uint32_t, 5> words{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  for (size_t t = 0; t < kSteps; ++t) {
    const auto [a, b, c, d, e] = words;
    words = {std::rotl(a, 5) + Mix(t, b, c, d) + e + w[t], a, std::rotl(b, 30), c, d};
  }
  ShaCode code{};
  for (size_t i = 0; i < words.size(); ++i) Le32{4 * i}.Put(code, words[words.size() - 1 - i]);
  return code;
}

}  // namespace vorn::touchcard
