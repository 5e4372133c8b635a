// The reader and the writer of each of our own card formats, named after its lowest meter type.
// The roads have checked the record's key fields before they call one.
#pragma once

#include <cstdint>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/TUserCard.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

// The marks of the formats on SLE4442 cards, which card detection knows too.
extern const FormatMark kE102Mark;
extern const FormatMark kE103Mark;
extern const FormatMark kW203Mark;
extern const FormatMark kO311Mark;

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

// The infrared exchange. The readers decode the image that the last header read left.
void ReadE120(TUserCard& card, int32_t port, TEData& rec);
void WriteE120(TUserCard& card, int32_t port, const TEData& rec);
void ReadW211(TUserCard& card, int32_t port, TWData& rec);
void WriteW211(TUserCard& card, int32_t port, const TWData& rec);
void ReadO320(TUserCard& card, int32_t port, TOData& rec);
void WriteO320(TUserCard& card, int32_t port, const TOData& rec);

// T5557 cards.
void ReadE122(TUserCard& card, int32_t port, TEData& rec);
void WriteE122(TUserCard& card, int32_t port, const TEData& rec);
void ReadE123(TUserCard& card, int32_t port, TEData& rec);
void WriteE123(TUserCard& card, int32_t port, const TEData& rec);
void ReadE128(TUserCard& card, int32_t port, TEData& rec);
void WriteE128(TUserCard& card, int32_t port, const TEData& rec);
void ReadW213(TUserCard& card, int32_t port, TWData& rec);
void WriteW213(TUserCard& card, int32_t port, const TWData& rec);
void ReadW214(TUserCard& card, int32_t port, TWData& rec);
void WriteW214(TUserCard& card, int32_t port, const TWData& rec);
void ReadW215(TUserCard& card, int32_t port, TWData& rec);
void WriteW215(TUserCard& card, int32_t port, const TWData& rec);
void ReadW216(TUserCard& card, int32_t port, TWData& rec);
void WriteW216(TUserCard& card, int32_t port, const TWData& rec);
void ReadW218(TUserCard& card, int32_t port, TWData& rec);
void WriteW218(TUserCard& card, int32_t port, const TWData& rec);

// S50 cards, which the writers write themselves.
namespace w219 {
// In the variant of a type's row, whose unit is the counts in a cubic metre: the meter counts what
// was bought rather than what was used, and its steps in whole units.
constexpr uint8_t kCountsBought = 1;
}  // namespace w219
void ReadE130(TUserCard& card, int32_t port, TEData& rec);
void WriteE130(TUserCard& card, int32_t port, const TEData& rec);
void CheckE130(const TEData& rec);
void ReadW219(TUserCard& card, int32_t port, TWData& rec);
void WriteW219(TUserCard& card, int32_t port, const TWData& rec);
void CheckW219(const TWData& rec);

}  // namespace vorn::cardlib
