// One water meter's record, as types 203 to 209 have it on an SLE4442 and type 211 in the infrared
// exchange. The counter writes its first 33 bytes; the meter then writes over the opening values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "common/Bytes.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

using WaterSale = std::array<uint8_t, 33>;

// The forms of the record other than the plain one, in the variant of a type's row. Its unit is the
// counts in a cubic metre, 10 where the row names none, and its size 56 bytes where it names none.
namespace water_record {
// The opening values carry a hoarding limit.
constexpr uint8_t kWithHoardQty = 1;
// Wider fields, in whole units.
constexpr uint8_t kWide = 2;
}  // namespace water_record

// The room that each meter has on the card.
int32_t WaterRecordSize(int32_t meter_type);

// Refuses a record that does not fit.
WaterSale EncodeW203(const TWData& rec);

void DecodeW203(TWData& rec, ByteView record);

// Type 320 answers in the same layout, with its reading in place of the used quantity.
void DecodeO320(TOData& rec, ByteView record);

}  // namespace vorn::cardlib
