// VendorID 25, through ScMwT5557_PUB. A card serves the first meter of a request.
#pragma once

#include <cstdint>

#include "control/adapters/Adapters.h"

namespace vorn::control {

CardOperation T5557ReadCardID, T5557ReadCard, T5557WriteCard;

int32_t T5557ToolCard(int32_t port, uint8_t card_func, int32_t area_code);

}  // namespace vorn::control
