// Types 301 to 303: up to six reporting meters on an AT24C02, beside an E101 record if there is
// one.
#include <algorithm>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/formats/Formats.h"

namespace vorn::cardlib {
namespace {

constexpr U8 kAfterHeader{71};

// The status record: cleared at the counter, filled by the meter.
constexpr int32_t kStatusSize = 8;
constexpr DateTriple kReadingDate{0};
constexpr Digits kReading{Hi(4), 6};
constexpr Nibble kStatus{Hi(7)};
constexpr CheckNibble kStatusCheck{0, 6};

// The period record: three groups of a value and its check, then their date.
constexpr int32_t kPeriodsSize = 16;
constexpr size_t kGroups = 3;
constexpr Digits kGroupValue{Hi(0), 6};
constexpr CheckNibble kGroupCheck{0, 2};
constexpr DateTriple kHistoryDate{12};

int32_t StatusStart(const TOData& rec) { return 80 + (rec.Slot - 1) * kStatusSize; }
int32_t PeriodsStart(const TOData& rec) { return 128 + (rec.Slot - 1) * kPeriodsSize; }
int32_t DigitsPerUnit(const TOData& rec) { return FindMeterType(rec.MeterType).variant.unit; }

bool IsBlank(ByteView bytes) { return AllBytesAre(bytes, 0x00) || AllBytesAre(bytes, 0xFF); }

void DecodeO301(TOData& rec, ByteView record) {
  Require(kStatusCheck.Holds(record), VORN_O_STATUS_CHECK_WRONG);
  rec.ReadingDate = kReadingDate.Get(record);
  rec.Reading = InUnits(kReading.Get(record), DigitsPerUnit(rec));
  rec.Status = kStatus.Get(record);
}

void DecodeO301History(TOData& rec, ByteView record) {
  for (size_t i = 0; i < kGroups; ++i) {
    const ByteView group = Slice(record, 4 * i, 4);
    Require(IsBlank(group.first(3)) || kGroupCheck.Holds(group), VORN_O_PERIOD_CHECK_WRONG);
    rec.PeriodQty[i] = InUnits(kGroupValue.Get(group), DigitsPerUnit(rec));
  }
  std::ranges::fill(std::span(rec.PeriodQty).subspan(kGroups), kNoPeriodQty);
  rec.HistoryDate = IsBlank(Slice(record, kHistoryDate.at, 1)) ? 0 : kHistoryDate.Get(record);
}

}  // namespace

void ReadO301(TUserCard& card, int32_t port, TOData& rec) {
  ReaderSession session(card.Card, port, kSlowBaud);
  const CardImage head = session.ReadInPlace(64, 8, CardKind::kAt24c02);
  Require(at24c02::kThirdHeaderCheck.Holds(head), VORN_O_HEADER_CHECK_WRONG);
  RequireOwner(at24c02::kThirdHeader.Get(head), rec);
  DecodeO301(rec, session.Read(StatusStart(rec), kStatusSize, CardKind::kAt24c02));
  DecodeO301History(rec, session.Read(PeriodsStart(rec), kPeriodsSize, CardKind::kAt24c02));
}

void WriteO301(TUserCard& card, int32_t /*port*/, const TOData& rec) {
  RequireKeysFit(rec, Le24::kMax, U8::kMax);
  kAfterHeader.Put(card.Image, 0);
  std::ranges::fill(Slice(card.Image, StatusStart(rec), kStatusSize), 0);
  const uint8_t mark = FindMeterType(rec.MeterType).variant.letter;
  if (mark != 0) card.Image.at(223 + rec.Slot) = mark;
}

}  // namespace vorn::cardlib
