#include "readers/kestcard/Bcd.h"

#include <algorithm>
#include <stdexcept>

#include "common/Fields.h"
#include "common/Text.h"

namespace vorn::kestcard {
namespace {

Digits AllDigitsOf(ByteView bytes) { return {Hi(0), 2 * bytes.size()}; }

}  // namespace

std::string bcd_asc(ByteView bytes) {
  std::string text;
  for (size_t i = 0; i < 2 * bytes.size(); ++i) {
    text += static_cast<char>('0' + Nibble{{i}}.Get(bytes));
  }
  return text;
}

void asc_bcd(std::string_view text, ByteSpan bytes) {
  const Digits field = AllDigitsOf(bytes);
  if (!IsDigits(text) || text.size() > field.count) {
    throw std::invalid_argument("A text is no number of the card");
  }
  field.Put(bytes, ParseInt64(text).value_or(-1));
}

int32_t lbcd_int(ByteView bytes) {
  return AllDigitsOf(bytes).Get(Bytes(bytes.rbegin(), bytes.rend()));
}

void int_lbcd(int32_t value, ByteSpan bytes) {
  AllDigitsOf(bytes).Put(bytes, value);
  std::ranges::reverse(bytes);
}

}  // namespace vorn::kestcard
