// VendorID 27, through MyDll. A call serves the first meter of a request, at its MetOrder.
#pragma once

#include "control/adapters/Adapters.h"

namespace vorn::control {

CardOperation ItReadCardID, ItReadCard, ItWriteCard;

}  // namespace vorn::control
