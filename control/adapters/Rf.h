// VendorID 24, through kestcard. A card serves the first meter of a request.
#pragma once

#include "control/adapters/Adapters.h"

namespace vorn::control {

CardOperation RfReadCardID, RfReadCard, RfWriteCard;

}  // namespace vorn::control
