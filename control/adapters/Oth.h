// The makers behind OMeterInterFace: VendorID 15, 17, 18 and 20. The library has a port of its own.
#pragma once

#include "control/adapters/Adapters.h"

namespace vorn::control {

// Finds the maker of the card too, and sets VendorID.
int32_t OthDetectCardID(TCardInfo& info);

// These take the maker from the request's VendorID.
CardOperation OthReadCardID, OthReadCard, OthWriteCard;
FunctionOperation OthWriteFuncCard;

// VendorID 17, whose water meters take a running total.
CardOperation Oth17ReadCard, Oth17WriteCard;
FunctionOperation Oth17WriteFuncCard;

}  // namespace vorn::control
