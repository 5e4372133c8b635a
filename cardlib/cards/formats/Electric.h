// What the electricity formats on memory cards and in the infrared exchange share.
#pragma once

#include <cstddef>
#include <cstdint>

#include "cardlib/cards/CardFields.h"
#include "common/Bytes.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

// The purchase count is one byte, and FF is an erased one.
constexpr int32_t kMaxTradeTimes = 254;

// The letter by which the meters of format E103 know their own cards.
constexpr uint8_t E103Letter(int32_t meter_type) {
  if (meter_type == 105) return 'B';
  return meter_type == 104 || meter_type == 114 ? 'C' : 'A';
}

// The load limit and the two alarm levels, in the order in which the writers test them.
void RequireLimitsFit(const TEData& rec, int32_t max_alert_level1);

// The meter's return area: twice a word and two bytes. The newer meters' bytes are reported one by
// one; of the older meters' only the larger of each pair.
void DecodeReturnBytes(ByteView image, size_t at, TEData& rec);
void DecodeReturnMaxima(ByteView image, size_t at, TEData& rec);

// What the meter has left of all that was bought.
float SurplusOf(const TEData& rec);

// The block of formats E103 and E120: the sale, written at the counter, and then the meter's
// totals.
namespace sale_block {
constexpr Le16 kAlertLevel1{0};
constexpr U8 kModeBits{1};  // Shares the alarm level's high byte.
constexpr Le16 kAlertLevel2{2};
constexpr Le16 kCurrentLoad{4};
constexpr Le24 kParamQty2{6};
constexpr Le24 kParamQty1{9};
constexpr Le24 kBuyQty{12};
constexpr Check5A kSaleCheck{0, 14};
constexpr Le24 kTotalDosage{16};
constexpr Le24 kUsedQty{19};
constexpr Check5A kTotalsCheck{16, 22};

// The meters take ten bits of it.
constexpr int32_t kMaxAlertLevel1 = 1023;

void RequireFits(const TEData& rec, int32_t max_alert_level1 = kMaxAlertLevel1);

// Writes the sale, with the bits of `mode_bits` inverted in kModeBits.
void Encode(const TEData& rec, int32_t mode_bits, ByteSpan block);

// Refuses a block without the meter's totals.
void DecodeQuantities(TEData& rec, ByteView block);
}  // namespace sale_block

}  // namespace vorn::cardlib
