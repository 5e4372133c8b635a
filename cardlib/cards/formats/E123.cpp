// Types 123 and 124: electricity on a T5557 card, with an alarm level and a load limit.
#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/RfCard.h"

namespace vorn::cardlib {
namespace {

constexpr U8 kState{5};
constexpr int32_t kOpened = 0x00;
constexpr int32_t kSold = 0xCC;
constexpr Nibble kStatusBits{Lo(5)};
constexpr Nibble kAlertLevelTens{Hi(7)};
// The purchase, in whose place the meter puts what was used.
constexpr HexDigits kQuantity{Hi(20), 5};
constexpr HexDigits kLoadHundreds{Lo(22), 2};
constexpr CheckNibble kQuantityCheck{20, 22};

}  // namespace

void ReadE123(TUserCard& card, int32_t port, TEData& rec) {
  const CardImage image = t5557::ReadAll(card, port);
  Require(t5557::kFormatMark.IsOn(image), VORN_FORMAT_MARK_MISSING);
  const Variant& variant = FindMeterType(rec.MeterType).variant;
  const int32_t taken_bits = variant.letter;
  Require((kState.Get(image) & taken_bits) == taken_bits, VORN_E_NO_METER_DATA);
  RequireOwner({t5557::kAreaCode.Get(image), 1, t5557::kUserNo.Get(image)}, rec);
  Require(t5557::kSettingsCheck.Holds(image), VORN_CARD_NOT_RECOGNISED);
  Require(kQuantityCheck.Holds(image), VORN_E_NO_METER_DATA);

  rec.StatusBits = kStatusBits.Get(image);
  rec.AlertLevel2 = kAlertLevelTens.Get(image) * 10;
  rec.AlertLevel1 = 2 * rec.AlertLevel2;
  rec.UsedQty = InUnits(ToHostUnits(kQuantity.Get(image), RatioOf(rec)));
  rec.CurrentLoad = kLoadHundreds.Get(image) * variant.unit;
}

void WriteE123(TUserCard& card, int32_t /*port*/, const TEData& rec) {
  t5557::RequireSaleFits(rec.BuyQty, rec);
  // The card's only alarm level is refused with the code of the first.
  RequireInRange(rec.AlertLevel2, 10, 159, VORN_E_BAD_ALERT_LEVEL1);
  RequireInRange(rec.CurrentLoad, 100, 25599, VORN_BAD_CURRENT_LOAD);

  const ByteSpan image = t5557::ClaimAll(card);
  t5557::PutHeader(image, rec);
  t5557::kFormatMark.Put(image);
  kState.Put(image, rec.OperMode == VORN_SALE ? kSold : kOpened);
  kAlertLevelTens.Put(image, rec.AlertLevel2 / 10);
  t5557::kSettingsCheck.Seal(image);
  PutOrRefuse(kQuantity, image, ToCardUnits(rec.BuyQty, SaleRatioOf(rec)), VORN_BAD_QUANTITY);
  kLoadHundreds.Put(image, rec.CurrentLoad / 100);
  kQuantityCheck.Seal(image);
}

}  // namespace vorn::cardlib
