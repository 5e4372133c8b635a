// The card in the RF reader. Both functions open the reader and close it again whatever happens,
// and refuse with a KestResult.
#pragma once

#include <cstdint>
#include <functional>

#include "readers/kestcard/CardImage.h"

namespace vorn::kestcard {

CardImage ReadImage(int32_t port);

// Reads the card, lets `approve` refuse it, and writes the image over it.
void ReplaceImage(int32_t port, const CardImage& image,
                  const std::function<void(const CardImage& card)>& approve);

}  // namespace vorn::kestcard
