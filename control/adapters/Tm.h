// VendorID 10: touch-memory water cards, through Tessmeter. A card serves a request's first meter.
#pragma once

#include "control/adapters/Adapters.h"

namespace vorn::control {

CardOperation TmReadCardID, TmReadCard, TmWriteCard;

}  // namespace vorn::control
