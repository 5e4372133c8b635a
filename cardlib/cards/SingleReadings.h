// Meter-reading cards and images that hold the readings of one meter, and say whose it is.
#pragma once

#include <cstdint>

#include "cardlib/cards/TUserCard.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

// From an infrared meter of type 120, 121 or 211.
void ReadInfaZGCard(TUserCard& card, int32_t port, TWData& rec);

// From a T5557 card; for types 132 and 133, through QBQuenEMeter.
void ReadECardRif(TUserCard& card, int32_t port, TEData& rec);
void ReadWCardRif(TUserCard& card, int32_t port, TWData& rec);

// From an S50 card.
void ReadSectorReadingCard(TWData& rec);

}  // namespace vorn::cardlib
