// The packed decimal numbers of the cards. A nibble above 9 is read with its own value. Writing
// throws on what does not fit, so no digit is ever dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Bytes.h"

namespace vorn::kestcard {

// Texts of digits, the most significant first.
std::string bcd_asc(ByteView bytes);
void asc_bcd(std::string_view text, ByteSpan bytes);

// Values of up to four bytes, the lowest two digits first.
int32_t lbcd_int(ByteView bytes);
void int_lbcd(int32_t value, ByteSpan bytes);

}  // namespace vorn::kestcard
