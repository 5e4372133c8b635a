#include "cardlib/cards/formats/WaterRecord.h"

#include "cardlib/cards/CardFields.h"
#include "cardlib/cards/MeterTypes.h"

namespace vorn::cardlib {
namespace {

using namespace water_record;

constexpr int32_t kTenths = 10;
constexpr int32_t kHundredths = 100;
constexpr int32_t kWholeUnits = 1;
constexpr int32_t kRecordSize = 56;

// What the row of the record's type says of its record.
struct Kind {
  int32_t unit;
  uint8_t form;
  int32_t size;
};

Kind KindOf(int32_t meter_type) {
  const Variant& variant = FindMeterType(meter_type).variant;
  return {variant.unit != 0 ? variant.unit : kTenths, variant.form,
          variant.size != 0 ? variant.size : kRecordSize};
}

// Types 203 to 208 and 211. The sale:
constexpr Digits kAmount{Hi(0), 7};
constexpr Digits kAlertLevel1{Lo(3), 2};
constexpr Digits kAlertLevel2{Lo(4), 2};
constexpr CheckNibble kSaleCheck{0, 4};

// The opening values, without and with a hoarding limit:
constexpr Digits kOpeningUsedQty{Hi(6), 7};
constexpr Nibble kOpeningLastDigit{Hi(9)};
constexpr Nibble kOpeningMark{Hi(10)};
constexpr CheckNibble kOpeningCheck{6, 9};
constexpr Digits kHoardQty{Lo(9), 7};
constexpr Nibble kHoardMark{Hi(13)};
constexpr CheckNibble kHoardCheck{6, 12};

// Written back by the meter:
constexpr DateTriple kReadingDate{6};
constexpr CheckNibble kDateCheck{6, 9};
constexpr U8 kStatusBits{11};
constexpr Digits kTotalDosage{Hi(12), 7};
constexpr Digits kUsedQty{Lo(15), 7};
constexpr CheckHighNibble kTotalsCheck{12, 18};
constexpr size_t kPeriods = 20;

// Type 209 has wider fields, in whole units.
namespace wide {
constexpr Digits kAmount{Hi(0), 8};
constexpr Le16 kAlertLevel1{4};
constexpr Le16 kAlertLevel2{6};
constexpr Mark kSaleMark{8, {0xB0}};
constexpr CheckNibble kSaleCheck{0, 7};
constexpr Digits kOpeningUsedQty{Hi(9), 8};
constexpr Mark kOpeningMark{15, {0xB0}};
constexpr CheckNibble kOpeningCheck{9, 14};

constexpr DateTriple kReadingDate{9};
constexpr HexDigits kStatusBits{Lo(13), 2};
constexpr CheckNibble kDateCheck{9, 13};
constexpr Digits kTotalDosage{Hi(15), 8};
constexpr Digits kUsedQty{Hi(19), 8};
constexpr CheckNibble kTotalsCheck{15, 22};
}  // namespace wide

void PutQuantity(const Digits& field, ByteSpan sale, float quantity, const Kind& kind) {
  RequireBelow(quantity, 1e8, VORN_BAD_AMOUNT);
  int64_t count = RoundTenths(quantity);
  if (kind.unit == kHundredths) count = RoundTenths(quantity * 10);
  if (kind.unit == kWholeUnits) count = Round(quantity);
  PutOrRefuse(field, sale, count, VORN_BAD_AMOUNT);
}

// The meters that count hundredths report whole units in the first five digits of every field.
float GetQuantity(const Digits& field, ByteView record, const Kind& kind) {
  if (kind.unit == kHundredths) return InUnits(Digits{field.first, 5}.Get(record));
  return InUnits(field.Get(record), kind.unit == kWholeUnits ? kWholeUnits : kTenths);
}

// As many periods as the record has room for.
void DecodePeriods(std::span<float> periods, ByteView record, const Kind& kind) {
  size_t at = kPeriods;
  for (float& period : periods) {
    const bool fits = at + 3 <= static_cast<size_t>(kind.size);
    period = fits ? GetQuantity(Digits{Hi(at), 6}, record, kind) : kNoPeriodQty;
    at += 3;
  }
}

void EncodeOpening(const TWData& rec, ByteSpan sale) {
  const Kind kind = KindOf(rec.MeterType);
  PutQuantity(kOpeningUsedQty, sale, rec.UsedQty, kind);
  if (kind.form == kWithHoardQty) {
    PutQuantity(kHoardQty, sale, rec.HoardQty, kind);
    kHoardMark.Put(sale, rec.UsedQty != 0 ? 0xC : 0xD);
    kHoardCheck.Seal(sale);
    return;
  }
  // Where the last digit is a fraction, the meter does not take it.
  if (kind.unit != kWholeUnits) kOpeningLastDigit.Put(sale, 0);
  kOpeningMark.Put(sale, kind.unit == kHundredths ? 0x3 : kind.unit == kWholeUnits ? 0x5 : 0xC);
  kOpeningCheck.Seal(sale);
}

void EncodeSale(const TWData& rec, ByteSpan sale) {
  kAlertLevel1.Put(sale, rec.AlertLevel1);
  kAlertLevel2.Put(sale, rec.AlertLevel2);
  kSaleCheck.Seal(sale);
  if (rec.WriteHeader == VORN_OPENING) EncodeOpening(rec, sale);
}

void EncodeWideSale(const TWData& rec, ByteSpan sale) {
  wide::kAlertLevel1.Put(sale, rec.AlertLevel1);
  wide::kAlertLevel2.Put(sale, rec.AlertLevel2);
  wide::kSaleMark.Put(sale);
  wide::kSaleCheck.Seal(sale);
  if (rec.WriteHeader != VORN_OPENING) return;
  PutQuantity(wide::kOpeningUsedQty, sale, rec.UsedQty, KindOf(rec.MeterType));
  wide::kOpeningMark.Put(sale);
  wide::kOpeningCheck.Seal(sale);
}

void DecodeWideRecord(TWData& rec, ByteView record) {
  Require(wide::kSaleCheck.Holds(record), VORN_RECORD_CHECK_WRONG);
  Require(wide::kDateCheck.Holds(record), VORN_NO_METER_DATA);
  Require(wide::kTotalsCheck.Holds(record), VORN_TOTALS_CHECK_WRONG);
  rec.Amount = InUnits(wide::kAmount.Get(record));
  rec.AlertLevel1 = wide::kAlertLevel1.Get(record);
  rec.AlertLevel2 = wide::kAlertLevel2.Get(record);
  rec.ReadingDate = wide::kReadingDate.Get(record);
  Require(rec.ReadingDate != 0, VORN_NO_READING_DATE);
  rec.StatusBits = wide::kStatusBits.Get(record);
  rec.TotalDosage = InUnits(wide::kTotalDosage.Get(record));
  rec.UsedQty = InUnits(wide::kUsedQty.Get(record));
  rec.Surplus = rec.TotalDosage - rec.UsedQty;
}

}  // namespace

int32_t WaterRecordSize(int32_t meter_type) { return KindOf(meter_type).size; }

WaterSale EncodeW203(const TWData& rec) {
  const Kind kind = KindOf(rec.MeterType);
  const bool is_wide = kind.form == kWide;
  const int32_t max_alert_level = is_wide ? 255 : 99;
  WaterSale sale{};
  RequireBelow(rec.Amount, 0x1p24, VORN_BAD_AMOUNT);
  PutQuantity(is_wide ? wide::kAmount : kAmount, sale, rec.Amount, kind);
  RequireKeysFit(rec, Le32::kMax, Le16::kMax);
  RequireInRange(rec.AlertLevel1, 1, max_alert_level, VORN_W_BAD_ALERT_LEVEL1);
  RequireInRange(rec.AlertLevel2, 1, max_alert_level, VORN_W_BAD_ALERT_LEVEL2);
  (is_wide ? EncodeWideSale : EncodeSale)(rec, sale);
  return sale;
}

void DecodeW203(TWData& rec, ByteView record) {
  const Kind kind = KindOf(rec.MeterType);
  if (kind.form == kWide) return DecodeWideRecord(rec, record);

  Require(kSaleCheck.Holds(record), VORN_RECORD_CHECK_WRONG);
  Require(kDateCheck.Holds(record), VORN_NO_METER_DATA);
  Require(kTotalsCheck.Holds(record), VORN_TOTALS_CHECK_WRONG);
  rec.Amount = GetQuantity(kAmount, record, kind);
  rec.AlertLevel1 = kAlertLevel1.Get(record);
  rec.AlertLevel2 = kAlertLevel2.Get(record);
  rec.ReadingDate = kReadingDate.Get(record);
  Require(rec.ReadingDate != 0, VORN_NO_READING_DATE);
  rec.StatusBits = kStatusBits.Get(record);
  rec.TotalDosage = GetQuantity(kTotalDosage, record, kind);
  rec.UsedQty = GetQuantity(kUsedQty, record, kind);
  rec.Surplus = rec.TotalDosage - rec.UsedQty;
  DecodePeriods(rec.PeriodQty, record, kind);
}

void DecodeO320(TOData& rec, ByteView record) {
  Require(kDateCheck.Holds(record), VORN_NO_METER_DATA);
  Require(kTotalsCheck.Holds(record), VORN_TOTALS_CHECK_WRONG);
  rec.ReadingDate = kReadingDate.Get(record);
  Require(rec.ReadingDate != 0, VORN_NO_READING_DATE);
  rec.Status = kStatusBits.Get(record);
  const Kind kind = KindOf(rec.MeterType);
  rec.Reading = GetQuantity(kUsedQty, record, kind);
  DecodePeriods(rec.PeriodQty, record, kind);
}

}  // namespace vorn::cardlib
