// VendorID 14, through ZSMeterInterFace. The card's one meter is the entry with MetOrder 0.
#pragma once

#include "control/adapters/Adapters.h"

namespace vorn::control {

CardOperation ZsReadCardID, ZsReadCard, ZsWriteCard;
FunctionOperation ZsWriteFuncCard;

}  // namespace vorn::control
