// Types 128 and 129: electricity on a T5557 card, with a step tariff.
#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/RfCard.h"
#include "cardlib/cards/formats/Tariff.h"

namespace vorn::cardlib {
namespace {

constexpr Nibble kVariant{Hi(4)};
constexpr Nibble kState{Lo(4)};
constexpr Prices kPrices{5, 3};
constexpr int32_t kPricePerUnit = 1000;
constexpr Steps kSteps = Steps::OnRfCard(11);
constexpr Check5A kCheck{4, 22};

// The sale.
constexpr int32_t kStateOfOperMode[] = {0xC, 0x0, 0xE};
constexpr TariffStart kTariffStart{15};
constexpr HexDigits kBuyHundredths{Hi(19), 7};
constexpr Nibble kTariffKind{Lo(22)};

// Written back by the meter.
constexpr HexDigits kSurplusHundredths{Hi(15), 5};
constexpr HexDigits kUsedQty{Lo(17), 5};
constexpr Be16 kReturnWord1{20};
constexpr Nibble kStatusBits{Lo(22)};

// A meter that is told of a ratio above 1 finds this bit set; some have it set whatever the ratio.
constexpr int32_t kScaledBit = 0x2;

int32_t VariantOf(const TEData& rec) {
  const int32_t letter = FindMeterType(rec.MeterType).variant.letter;
  return rec.Multiply > 1 ? letter | kScaledBit : letter;
}

}  // namespace

void ReadE128(TUserCard& card, int32_t port, TEData& rec) {
  const CardImage image = t5557::ReadAll(card, port);
  t5557::RequireHeader(image, rec, t5557::FirstTest::kArea);
  Require(InRange(kState.Get(image), 0xA, 0xB), VORN_NO_READING_DATE);
  Require(kCheck.Holds(image), VORN_NO_METER_DATA);

  kPrices.Get(image, rec, kPricePerUnit);
  kSteps.Get(image, rec);
  rec.Surplus = InUnits(kSurplusHundredths.Get(image), 100);
  rec.UsedQty = InUnits(kUsedQty.Get(image));
  rec.ReturnWord1 = kReturnWord1.Get(image);
  rec.StatusBits = kStatusBits.Get(image);
}

void WriteE128(TUserCard& card, int32_t /*port*/, const TEData& rec) {
  t5557::RequireSaleFits(rec.BuyQty, rec);
  const ByteSpan image = t5557::ClaimAll(card);
  t5557::PutHeader(image, rec);
  if (InRange(rec.OperMode, VORN_SALE, VORN_REISSUE)) {
    kVariant.Put(image, VariantOf(rec));
    kState.Put(image, kStateOfOperMode[rec.OperMode]);
  }
  kPrices.Put(image, rec, kPricePerUnit);
  kSteps.Put(image, rec);
  if (rec.StepMode != 0) kTariffStart.Put(image, rec.StepDateTime, VORN_E_COMPOSING_FAILED);
  PutScaled(kBuyHundredths, image, rec.BuyQty, 100, VORN_BAD_QUANTITY);
  kTariffKind.Put(image, t5557::TariffNibble(rec));
  kCheck.Seal(image);
}

}  // namespace vorn::cardlib
