#include "control/adapters/CardLibrary.h"

#include <algorithm>
#include <array>

#include "common/Text.h"
#include "control/adapters/Helpers.h"

namespace vorn::control {

TPubData ReadHeader(int32_t area, int32_t first_meter_type) {
  // Nothing on a card of type 213 tells that its user number is in decimal digits. A user number of
  // type 218 whose high byte is 41 or 46 hex looks like the letter of another layout.
  constexpr std::array kTypesToName{213, 218};
  TPubData pub = InitPubData(area);
  if (std::ranges::count(kTypesToName, first_meter_type) > 0) pub.MeterType = first_meter_type;
  RequireZero(ReadPubData(VORN_PORT_OPENED, &pub, 1));
  return pub;
}

bool IsUserOf(std::string_view card_id, int64_t user_no) {
  const std::string_view digits = UserNoText(card_id);
  return ParseInt64(digits) == user_no ||
         (digits.starts_with("99") && ParseInt64(digits.substr(2)) == user_no);
}

void RequireCardOf(const TCardInfo& info, const TPubData& pub, bool same_user) {
  const int32_t card_type = ToInt32(CardTypeText(info.CardID));
  RequireNumber(UserNoText(info.CardID));
  // Only a meter of the family tells on what card it is. Without one the card type counts.
  const auto on_cards_that = [&](bool keep) {
    return std::ranges::any_of(CardMeters(info), [keep](const TMeterInfo& meter) {
      return InRange(GroupOf(meter.HeadID), kElectricity, kThirdFamily) &&
             KeepsCardType(meter.HeadID) == keep;
    });
  };
  const bool type_kept = on_cards_that(true) || !on_cards_that(false);
  Require(pub.AreaCode == AreaCode(info.SysCode) && (!type_kept || card_type == pub.CardType) &&
              same_user,
          kOtherCard);
}

}  // namespace vorn::control
