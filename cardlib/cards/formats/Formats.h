// The reader and the writer of each of our own card formats, named after its lowest meter type.
// The roads have checked the record's key fields before they call one.
#pragma once

#include <cstdint>

#include "cardlib/cards/TUserCard.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

// Memory cards.
void ReadE101(TUserCard& card, int32_t port, TEData& rec);
void WriteE101(TUserCard& card, int32_t port, const TEData& rec);
void ReadE102(TUserCard& card, int32_t port, TEData& rec);
void WriteE102(TUserCard& card, int32_t port, const TEData& rec);
void ReadE103(TUserCard& card, int32_t port, TEData& rec);
void WriteE103(TUserCard& card, int32_t port, const TEData& rec);
void ReadW203(TUserCard& card, int32_t port, TWData& rec);
void WriteW203(TUserCard& card, int32_t port, const TWData& rec);
void ReadO301(TUserCard& card, int32_t port, TOData& rec);
void WriteO301(TUserCard& card, int32_t port, const TOData& rec);
void ReadO311(TUserCard& card, int32_t port, TOData& rec);
void WriteO311(TUserCard& card, int32_t port, const TOData& rec);

}  // namespace vorn::cardlib
