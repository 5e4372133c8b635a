// Types 311 to 313: up to six reporting meters on an SLE4442.
#include <algorithm>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/formats/Formats.h"

namespace vorn::cardlib {

extern constexpr FormatMark kO311Mark{29, {0xFA, 0x85}};

namespace {

constexpr Mark kFormatMark{kO311Mark.at, {kO311Mark.bytes[0], kO311Mark.bytes[1]}};
constexpr U8 kAfterMark{31};
constexpr int32_t kRecordSize = 32;

// The request, written at the counter.
constexpr size_t kRequestSize = 8;
constexpr Mark kUnanswered{0, {0x00, 0x00, 0x00, 0x00, 0xCC}};
constexpr U8 kRequestMark{7};

// Written back by the meter.
constexpr DateTriple kReadingDate{0};
constexpr CheckNibble kDateCheck{0, 3};
constexpr Nibble kStatus{Hi(5)};
constexpr Digits kReading{Hi(8), 7};
constexpr CheckNibble kReadingCheck{8, 10};
constexpr DateTriple kHistoryDate{12};
constexpr size_t kGroups = 4;

void DecodeO311(TOData& rec, ByteView record, size_t periods) {
  Require(!kUnanswered.IsOn(record), VORN_NO_READING_DATE);
  Require(kDateCheck.Holds(record), VORN_NO_METER_DATA);
  Require(kReadingCheck.Holds(record), VORN_RECORD_CHECK_WRONG);
  rec.ReadingDate = kReadingDate.Get(record);
  rec.Status = kStatus.Get(record);
  rec.Reading = InUnits(kReading.Get(record), 10);
  rec.HistoryDate = kHistoryDate.Get(record);
  std::ranges::fill(rec.PeriodQty, kNoPeriodQty);
  for (size_t i = 0; i < kGroups; ++i) {
    const int32_t whole_units = Digits{Hi(periods + 4 * i), 6}.Get(record) / 10;
    rec.PeriodQty[i] = InUnits(whole_units);
  }
}

}  // namespace

void ReadO311(TUserCard& card, int32_t port, TOData& rec) {
  ReaderSession session(card.Card, port, kSlowBaud);
  const CardImage head = session.ReadInPlace(8, 24, CardKind::kSle4442);
  Require(kFormatMark.IsOn(head), VORN_FORMAT_MARK_MISSING);
  RequireOwner(sle4442::kHeader.Get(head), rec);

  // The periods are the last 16 bytes. The sixth meter's lie beyond the electricity block.
  const int32_t length = rec.Slot == 6 ? 2 * kRecordSize : kRecordSize;
  DecodeO311(rec, session.Read(kRecordSize * rec.Slot, length, CardKind::kSle4442), length - 16);
}

void WriteO311(TUserCard& card, int32_t /*port*/, const TOData& rec) {
  RequireKeysFit(rec, Le40::kMax, Le16::kMax);
  sle4442::kUserCardMarker.Put(card.Image);
  kFormatMark.Put(card.Image);
  kAfterMark.Put(card.Image, 0);

  const ByteSpan request = card.Claim(kRecordSize * rec.Slot, kRequestSize);
  std::ranges::fill(request, 0);
  kUnanswered.Put(request);
  const uint8_t mark = FindMeterType(rec.MeterType).variant.letter;
  if (mark != 0) kRequestMark.Put(request, mark);
}

}  // namespace vorn::cardlib
