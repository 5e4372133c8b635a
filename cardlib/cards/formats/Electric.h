// What the electricity formats on memory cards and in the infrared exchange share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "cardlib/cards/CardFields.h"
#include "common/Bytes.h"
#include "include/VornMeter.h"

namespace vorn::cardlib {

// The purchase count is one byte, and FF is an erased one.
constexpr int32_t kMaxTradeTimes = 254;

// The load limit and the two alarm levels, in the order in which the writers test them. A format
// that keeps the mode with the first alarm level tests the mode with it.
void RequireLimitsFit(const TEData& rec, int32_t max_alert_level1,
                      std::optional<int32_t> max_mode_bits = std::nullopt);

// The meter's return area: twice a word and two bytes. The newer meters' bytes are reported one by
// one; of the older meters' only the larger of each pair.
void DecodeReturnBytes(ByteView image, size_t at, TEData& rec);
void DecodeReturnMaxima(ByteView image, size_t at, TEData& rec);

// What the meter has left of all that was bought.
float SurplusOf(const TEData& rec);

// The block of formats E103 and E120: the sale, written at the counter, and then the meter's
// totals. A format whose meters keep these fields elsewhere in the block declares a layout of its
// own.
namespace sale_block {
struct Layout {
  Le16 alert_level1;
  U8 mode_bits;  // Shares the alarm level's high byte.
  Le16 alert_level2;
  Le16 current_load;
  Le24 param_qty2;
  Le24 param_qty1;
  Le24 buy_qty;
  Check5A sale_check;
  Le24 total_dosage;
  Le24 used_qty;
  Check5A totals_check;
};

inline constexpr Layout kLayout{
    .alert_level1{0},
    .mode_bits{1},
    .alert_level2{2},
    .current_load{4},
    .param_qty2{6},
    .param_qty1{9},
    .buy_qty{12},
    .sale_check{0, 14},
    .total_dosage{16},
    .used_qty{19},
    .totals_check{16, 22},
};

// Where the block of the record's type lies.
const Layout& LayoutOf(const TEData& rec);

// The meters take ten bits of it.
constexpr int32_t kMaxAlertLevel1 = 1023;

void RequireFits(const TEData& rec, int32_t max_mode_bits,
                 int32_t max_alert_level1 = kMaxAlertLevel1);

// Writes the sale, with the bits of `mode_bits` inverted in the mode byte.
void Encode(const TEData& rec, int32_t mode_bits, ByteSpan block);

// Refuses a block without the meter's totals. `ratio` is the one that wrote the sale, so that the
// quantities come back in the units in which they were sold.
void DecodeQuantities(TEData& rec, ByteView block, int32_t ratio);
}  // namespace sale_block

}  // namespace vorn::cardlib
