// VendorID 16: meters of type 140, whose SLE4442 cards the control reads and writes itself.
#pragma once

#include "control/adapters/Adapters.h"

namespace vorn::control {

CardOperation Sle4442ReadCardID, Sle4442ReadCard, Sle4442WriteCard;

}  // namespace vorn::control
