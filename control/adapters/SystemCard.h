// The system cards of DllRWCard. Only the first entry of a request is served.
#pragma once

#include "control/adapters/Adapters.h"

namespace vorn::control {

CardOperation RwReadCardID;
CardOperation RwReadCard;
CardOperation RwWriteCard;
FunctionOperation RwWriteFuncCard;

}  // namespace vorn::control
