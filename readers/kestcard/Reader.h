// The card in the RF reader. Both functions open the reader and close it again whatever happens,
// and refuse with a KestResult.
#pragma once

#include <cstdint>
#include <functional>

#include "readers/kestcard/CardImage.h"

namespace vorn::kestcard {

CardImage ReadImage(int32_t port);

enum class ReadBack : bool { kNo, kYes };

// Reads the card, lets `approve` refuse it, and writes the image over it. The reader acknowledges
// a block that the tag did not take, so with ReadBack::kYes the blocks are read again, and a card
// that does not hold the image whole is refused.
void ReplaceImage(int32_t port, const CardImage& image,
                  const std::function<void(const CardImage& card)>& approve,
                  ReadBack read_back = ReadBack::kNo);

}  // namespace vorn::kestcard
