// Types 216 and 217: one water meter on a T5557 card, with a step tariff.
#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/RfCard.h"
#include "cardlib/cards/formats/Tariff.h"

namespace vorn::cardlib {
namespace {

constexpr Nibble kVariant{Hi(4)};
constexpr Nibble kState{Lo(4)};
constexpr int32_t kPricePerUnit = 100;
constexpr CheckC3 kCheck{4, 22};

namespace sale {
constexpr int32_t kStateOfWriteHeader[] = {0x5, 0xC, 0x2};
constexpr Be24 kAmountHundredths{5};
constexpr U8 kTariffKind{8};
constexpr Prices kPrices{9, 3};
constexpr Steps kSteps = Steps::OnRfCard(15);
constexpr TariffStart kTariffStart{19};
}  // namespace sale

namespace answer {
constexpr HexDigits kSurplusHundredths{Hi(5), 5};
constexpr HexDigits kUsedQty{Lo(7), 3};
constexpr Nibble kStatusBits{Lo(9)};
constexpr Prices kPrices{10, 3};
constexpr Steps kSteps = Steps::OnRfCard(16);
constexpr ReadingDay kReadingDate{20};
}  // namespace answer

}  // namespace

void ReadW216(TUserCard& card, int32_t port, TWData& rec) {
  const CardImage image = t5557::ReadAll(card, port);
  t5557::RequireHeader(image, rec, t5557::FirstTest::kArea);
  const bool overdrawn = kState.Get(image) == t5557::kTakenOverdrawn;
  Require(overdrawn || kState.Get(image) == t5557::kTaken, VORN_NO_READING_DATE);
  Require(kCheck.Holds(image), VORN_NO_METER_DATA);

  const int32_t surplus = answer::kSurplusHundredths.Get(image);
  rec.Surplus = InUnits(overdrawn ? -surplus : surplus, 100);
  rec.UsedQty = InUnits(answer::kUsedQty.Get(image));
  rec.StatusBits = answer::kStatusBits.Get(image);
  answer::kPrices.Get(image, rec, kPricePerUnit);
  answer::kSteps.Get(image, rec);
  rec.ReadingDate = answer::kReadingDate.Get(image);
}

void WriteW216(TUserCard& card, int32_t /*port*/, const TWData& rec) {
  t5557::RequireSaleFits(rec.Amount, rec);
  const ByteSpan image = t5557::ClaimAll(card);
  t5557::PutHeader(image, rec);
  if (InRange(rec.WriteHeader, VORN_SALE, VORN_REISSUE)) {
    kVariant.Put(image, FindMeterType(rec.MeterType).variant.letter);
    kState.Put(image, sale::kStateOfWriteHeader[rec.WriteHeader]);
  }
  PutScaled(sale::kAmountHundredths, image, rec.Amount, 100, VORN_BAD_QUANTITY);
  sale::kTariffKind.Put(image, t5557::TariffNibble(rec) << 4);
  sale::kPrices.Put(image, rec, kPricePerUnit);
  sale::kSteps.Put(image, rec);
  sale::kTariffStart.Put(image, rec.StepDateTime, VORN_E_COMPOSING_FAILED);
  kCheck.Seal(image);
}

}  // namespace vorn::cardlib
