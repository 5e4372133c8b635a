// Types 219, 237 and 238: up to three water meters on an S50 card.
#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/SectorSale.h"
#include "cardlib/cards/formats/Tariff.h"

namespace vorn::cardlib {
namespace {

constexpr int32_t kSlots = 3;

// Sector 0.
constexpr U8 kVariant{2};
constexpr Mark kFormatMark{3, {0x85}};
constexpr U8 kOpeningBits{27};  // Two for each meter, the highest for the first.
constexpr U8 kTariffKind{28};
constexpr int32_t kKindOfStepMode[] = {0x00, 0x10, 0x11};
constexpr Mark kAfterTariffKind{29, {0x00}};

// A meter's parameter sector.
constexpr U8 kTariffLetter{0};
constexpr int32_t kLetterOfStepMode[] = {'0', '2', '3'};
constexpr Mark kSaleMark{15, {0x01, 0x01}};
constexpr Steps kSteps = Steps::OnSectorCard(17);
constexpr Prices kPrices{26, 6};
constexpr TariffStart kTariffStart{38};
constexpr Be32 kAmount{42};

// Its answer, in the next sector.
constexpr U8 kStatusBits{22};
constexpr ReadingDay kReadingDate{23};

// How many of the card's counts make one of the host's units. A price is of a unit, so the finer
// the quantities the coarser the prices.
struct Scale {
  int32_t quantity;
  int32_t price;
  int32_t step;
};

constexpr int32_t kCountsOfAUnitPrice = 100'000;

Scale ScaleOf(const TWData& rec) {
  const Variant& variant = FindMeterType(rec.MeterType).variant;
  return {.quantity = variant.unit,
          .price = kCountsOfAUnitPrice / variant.unit,
          .step = variant.form == w219::kCountsBought ? 1 : 10};
}

int32_t ParameterSector(const TWData& rec) {
  Require(rec.Slot <= kSlots, VORN_BAD_SLOT);
  return 3 * rec.Slot - 2;
}

int32_t OpeningBits(const TWData& rec, int32_t bits) {
  const int32_t shift = 8 - 2 * rec.Slot;
  if (rec.WriteHeader == VORN_OPENING) return bits & ~(0b11 << shift);
  if (rec.WriteHeader == VORN_SALE) return bits | 0b11 << shift;
  return rec.WriteHeader == VORN_REISSUE ? bits | 0b10 << shift : bits;
}

CardImage ComposeSector0(const TWData& rec, CardImage sector) {
  kVariant.Put(sector, FindMeterType(rec.MeterType).variant.letter);
  kFormatMark.Put(sector);
  kOpeningBits.Put(sector, OpeningBits(rec, kOpeningBits.Get(sector)));
  if (InRange(rec.StepMode, 0, 2)) kTariffKind.Put(sector, kKindOfStepMode[rec.StepMode]);
  kAfterTariffKind.Put(sector);
  s50::SealHeader(sector, HeaderOf(rec), rec.CardVersion);
  return sector;
}

CardImage ComposeParameters(const TWData& rec, const CardImage& header) {
  const Scale scale = ScaleOf(rec);
  CardImage sector{};
  // A step mode without a letter gets the first byte of sector 0.
  kTariffLetter.Put(sector,
                    InRange(rec.StepMode, 0, 2) ? kLetterOfStepMode[rec.StepMode] : header.front());
  s50::kParamVersion.PutLow(sector, rec.ParamVersion);
  PutScaled(s50::kAlertLevel1, sector, rec.AlertLevel1, scale.quantity, VORN_W_BAD_ALERT_LEVEL1);
  PutScaled(s50::kAlertLevel2, sector, rec.AlertLevel2, scale.quantity, VORN_W_BAD_ALERT_LEVEL2);
  PutScaled(s50::kHoardQty, sector, rec.HoardQty, scale.quantity, VORN_BAD_QUANTITY);
  kSaleMark.Put(sector);
  kSteps.Put(sector, rec, scale.step);
  kPrices.Put(sector, rec, scale.price);
  kTariffStart.Put(sector, rec.StepDateTime, VORN_ERROR);
  PutScaled(kAmount, sector, rec.Amount, scale.quantity, VORN_BAD_QUANTITY);
  s50::kSectorCheck.Seal(sector);
  return sector;
}

s50::Sale ComposeSale(const TWData& rec, const CardImage& old_header) {
  const int32_t sector = ParameterSector(rec);
  s50::RequireSaleFits(rec.Amount, rec);
  return {
      ComposeSector0(rec, old_header), {{sector, ComposeParameters(rec, old_header)}}, sector + 1};
}

}  // namespace

void ReadW219(TUserCard& card, int32_t port, TWData& rec) {
  const CardImage answer = card.Read(port, ParameterSector(rec) + 1, 0, CardKind::kS50);
  Require(s50::kSectorCheck.Holds(answer), VORN_E_NO_METER_DATA);
  rec.MeterNo = s50::RequiredMeterNo(answer, ByteOrder::kLowFirst);

  const int32_t per_unit = ScaleOf(rec).quantity;
  rec.Surplus = InUnits(s50::kSurplus.Get(answer), per_unit);
  const float counted = InUnits(s50::kUsedQty.Get(answer), per_unit);
  const bool counts_bought = FindMeterType(rec.MeterType).variant.form == w219::kCountsBought;
  rec.TotalDosage = counts_bought ? counted : counted + rec.Surplus;
  rec.UsedQty = counts_bought ? counted - rec.Surplus : counted;
  rec.StatusBits = kStatusBits.Get(answer);
  rec.ReadingDate = kReadingDate.Get(answer);
}

void CheckW219(const TWData& rec) { ComposeSale(rec, {}); }

void WriteW219(TUserCard& card, int32_t port, const TWData& rec) {
  s50::WriteSale(card, port, [&](const CardImage& header) { return ComposeSale(rec, header); });
}

}  // namespace vorn::cardlib
