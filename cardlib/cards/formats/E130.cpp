// Types 130 and 131: electricity on an S50 card.
#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/SectorSale.h"
#include "cardlib/cards/formats/Tariff.h"

namespace vorn::cardlib {
namespace {

constexpr int32_t kPerUnit = 1000;

// Sector 0.
constexpr U8 kLetter{0};
constexpr Mark kFormatMark{1, {0xCC}};
constexpr U8 kState{16};
constexpr U8 kTariffKind{17};
constexpr int32_t kKindOfStepMode[] = {0x00, 0x01, 0x10};
constexpr U8 kStepCount{18};

constexpr int32_t kParameterSector = 10;
constexpr Mark kParameterMark{0, {0x0E}};
constexpr Be24 kCurrentLoad{15};
constexpr Be24 kRatio{18};
constexpr Mark kSaleMark{21, {0x01, 0x01}};
constexpr Be32 kBuyQty{23};

constexpr int32_t kTariffSector = 11;
constexpr Steps kSteps = Steps::OnSectorCard(5);
constexpr Prices kPrices{14, 6};
constexpr TariffStart kTariffStart{26};

// Closes both of these sectors.
constexpr CheckCrc16 kTwoBlockCheck{0, 29};

constexpr int32_t kAnswerSector = 12;
constexpr U8 kStatusBits{21};
constexpr ReadingDay kReadingDate{33};

int32_t Letter(const TEData& rec) { return FindMeterType(rec.MeterType).variant.letter; }

int32_t State(const TEData& rec) {
  if (rec.OperMode == VORN_OPENING) return 0x00;
  return rec.OperMode == VORN_SALE ? 0xCC : 0xC3;
}

int32_t StepCount(const TEData& rec) {
  for (int32_t last = 2; last >= 0; --last) {
    const double tenths = rec.StepQty[last] * 10.0;
    Require(IsRoundable(tenths), VORN_BAD_STEP_QTY);
    if (Round(tenths) != 0) return last + 2;
  }
  return 0;
}

CardImage ComposeSector0(const TEData& rec, CardImage sector) {
  kLetter.Put(sector, Letter(rec));
  kFormatMark.Put(sector);
  kState.Put(sector, State(rec));
  if (InRange(rec.StepMode, 0, 2)) kTariffKind.Put(sector, kKindOfStepMode[rec.StepMode]);
  kStepCount.Put(sector, StepCount(rec));
  s50::SealHeader(sector, HeaderOf(rec), rec.CardVersion);
  return sector;
}

CardImage ComposeParameters(const TEData& rec) {
  CardImage sector{};
  kParameterMark.Put(sector);
  s50::kParamVersion.PutLow(sector, rec.ParamVersion);
  PutScaled(s50::kAlertLevel1, sector, rec.AlertLevel1, kPerUnit, VORN_E_BAD_ALERT_LEVEL1);
  PutScaled(s50::kAlertLevel2, sector, rec.AlertLevel2, kPerUnit, VORN_E_BAD_ALERT_LEVEL2);
  PutScaled(s50::kHoardQty, sector, rec.HoardQty, kPerUnit, VORN_BAD_QUANTITY);
  PutOrRefuse(kCurrentLoad, sector, rec.CurrentLoad, VORN_BAD_CURRENT_LOAD);
  PutOrRefuse(kRatio, sector, rec.StepMode == 0 ? 1 : rec.Multiply, VORN_BAD_MULTIPLY);
  kSaleMark.Put(sector);

  const double ratio = SaleRatioOf(rec);
  Require(ratio != 0, VORN_ERROR);
  PutScaled(kBuyQty, sector, rec.BuyQty / ratio, kPerUnit, VORN_BAD_QUANTITY);
  kTwoBlockCheck.Seal(sector);
  return sector;
}

CardImage ComposeTariff(const TEData& rec) {
  CardImage sector{};
  kSteps.Put(sector, rec);
  kPrices.Put(sector, rec, kPerUnit);
  kTariffStart.Put(sector, rec.StepDateTime, VORN_ERROR);
  kTwoBlockCheck.Seal(sector);
  return sector;
}

s50::Sale ComposeSale(const TEData& rec, const CardImage& old_header) {
  s50::RequireSaleFits(rec.BuyQty, rec);
  return {ComposeSector0(rec, old_header),
          {{kParameterSector, ComposeParameters(rec)}, {kTariffSector, ComposeTariff(rec)}},
          kAnswerSector};
}

void DecodeAnswer(TEData& rec, ByteView answer) {
  Require(s50::kSectorCheck.Holds(answer), VORN_E_NO_METER_DATA);
  rec.MeterNo = s50::MeterNoOf(answer, ByteOrder::kLowFirst).value_or(rec.MeterNo);
  const double surplus = InUnits(s50::kSurplus.Get(answer), kPerUnit);
  const double used = InUnits(s50::kUsedQty.Get(answer), kPerUnit);
  const int32_t ratio = RatioOf(rec);
  rec.Surplus = ToSingle(surplus * ratio);
  rec.UsedQty = ToSingle(used * ratio);
  rec.TotalDosage = Narrow<int32_t>(Round(surplus + used) * ratio);
  rec.StatusBits = kStatusBits.Get(answer);
  rec.ReadingDate = kReadingDate.Get(answer);
}

}  // namespace

void ReadE130(TUserCard& card, int32_t port, TEData& rec) {
  ReaderSession session(card.Card, port, kSlowBaud);
  Require(kLetter.Get(session.Read(0, 0, CardKind::kS50)) == Letter(rec),
          VORN_VARIANT_LETTER_WRONG);
  DecodeAnswer(rec, session.Read(kAnswerSector, 0, CardKind::kS50));
}

void CheckE130(const TEData& rec) { ComposeSale(rec, {}); }

void WriteE130(TUserCard& card, int32_t port, const TEData& rec) {
  s50::WriteSale(card, port, [&](const CardImage& header) { return ComposeSale(rec, header); });
}

}  // namespace vorn::cardlib
