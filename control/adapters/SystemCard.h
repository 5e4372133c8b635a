// VendorID 13, through DllRWCard. A card serves the first meter of a request.
#pragma once

#include "control/adapters/Adapters.h"

namespace vorn::control {

CardOperation RwReadCardID, RwReadCard, RwWriteCard;
FunctionOperation RwWriteFuncCard;

}  // namespace vorn::control
