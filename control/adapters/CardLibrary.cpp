#include "control/adapters/CardLibrary.h"

#include "common/Text.h"
#include "control/adapters/Helpers.h"

namespace vorn::control {

TPubData ReadHeader(int32_t area, int32_t first_meter_type) {
  // Nothing on such a card tells that its user number is in decimal digits.
  constexpr int32_t kDecimalHeaderType = 213;
  TPubData pub = InitPubData(area);
  if (first_meter_type == kDecimalHeaderType) pub.MeterType = first_meter_type;
  RequireZero(ReadPubData(VORN_PORT_OPENED, &pub, 1));
  return pub;
}

bool IsUserOf(std::string_view card_id, int64_t user_no) {
  const std::string_view digits = UserNoText(card_id);
  return ParseInt64(digits) == user_no ||
         (digits.starts_with("99") && ParseInt64(digits.substr(2)) == user_no);
}

}  // namespace vorn::control
