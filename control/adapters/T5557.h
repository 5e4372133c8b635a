// The T5557 cards of ScMwT5557_PUB. Only the first entry of a request is served.
#pragma once

#include <cstdint>

#include "control/adapters/Adapters.h"

namespace vorn::control {

CardOperation T5557ReadCardID;
CardOperation T5557ReadCard;
CardOperation T5557WriteCard;

int32_t T5557ToolCard(int32_t port, uint8_t card_func, int32_t area_code);

}  // namespace vorn::control
