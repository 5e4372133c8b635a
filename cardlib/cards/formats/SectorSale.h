// What the formats on S50 cards share. Sector 0 is common to all meters on the card. Each meter has
// sectors of its own for its sale, and one in which it answers.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "cardlib/cards/TUserCard.h"

namespace vorn::cardlib::s50 {

// In a meter's first sector.
constexpr U8 kParamVersion{1};
constexpr Be24 kAlertLevel1{2};
constexpr Be24 kAlertLevel2{5};
constexpr Be32 kHoardQty{8};

// In its answer.
constexpr Be32 kSurplus{6};
constexpr Be32 kUsedQty{10};

constexpr CheckCrc16 kSectorCheck{0, 45};

struct Sector {
  int32_t number;
  CardImage bytes{};
};

struct Sale {
  CardImage header;
  std::vector<Sector> parameters;
  int32_t answer_sector;
};

// The limits of a sale and its owner, in the order in which the writers test them.
template <class Record>
void RequireSaleFits(float quantity, const Record& rec) {
  RequireBelow(quantity, 0x1p24, VORN_BAD_QUANTITY);
  RequireInRange(rec.UserNo, 1, Be32::kMax, VORN_BAD_USER_NO);
  RequireInRange(rec.AreaCode, 1, Be16::kMax, VORN_BAD_AREA_CODE);
}

// Completes sector 0, once the format has put its own marks there.
void SealHeader(ByteSpan sector0, CardHeader owner, int32_t card_version);

// `compose` makes the sale from the card's present sector 0. Nothing on the card changes until all
// of it is ready.
void WriteSale(TUserCard& card, int32_t port, const std::function<Sale(const CardImage&)>& compose);

// The twelve digits with which an answer begins. Nothing when one of them is no digit.
std::optional<int64_t> MeterNoOf(ByteView answer, ByteOrder order);

// The same where that is an error.
int64_t RequiredMeterNo(ByteView answer, ByteOrder order);

}  // namespace vorn::cardlib::s50
