// Type 213: two water meters on a T5557 card, each reporting its last three periods.
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/RfCard.h"
#include "common/Date.h"

namespace vorn::cardlib {
namespace {

namespace shared = t5557::shared_alarm;

constexpr int32_t kSlots = 2;
constexpr size_t kRecordSize = 8;

// Written back by the meter.
constexpr Nibble kYear{Lo(3)};
constexpr U8 kPeriods[] = {{6}, {5}, {4}};
constexpr Nibble kMonth{Hi(7)};
constexpr CheckNibble kAnswerCheck{0, 6};

void DecodeRecord(TWData& rec, ByteView record) {
  Require(shared::kState.Get(record) == t5557::kTaken, VORN_NO_READING_DATE);
  Require(kAnswerCheck.Holds(record), VORN_NO_METER_DATA);
  rec.UsedQty = InUnits(shared::kQuantity.Get(record), 10);
  rec.StatusBits = kMonth.Get(record);  // Hosts get the month's nibble as the status.
  rec.ReadingDate = EncodeDate({2000 + kYear.Get(record), kMonth.Get(record), 1}).value_or(0);
  for (size_t i = 0; i < std::size(kPeriods); ++i) {
    rec.PeriodQty[i] = InUnits(kPeriods[i].Get(record));
  }
}

}  // namespace

void ReadW213(TUserCard& card, int32_t port, TWData& rec) {
  const CardImage image = t5557::ReadAll(card, port);
  Require(t5557::kFormatMark.IsOn(image), VORN_FORMAT_MARK_MISSING);
  RequireOwner({t5557::kAreaCode.Get(image), rec.CardType, t5557::kUserNoDigits.GetStrict(image)},
               rec);
  shared::Read(image, rec);
  if (rec.Slot <= kSlots) DecodeRecord(rec, Slice(image, kRecordSize * rec.Slot, kRecordSize));
}

void WriteW213(TUserCard& card, int32_t /*port*/, const TWData& rec) {
  Require(rec.Slot <= kSlots, VORN_BAD_SLOT);
  t5557::RequireSaleFits(rec.Amount, rec);
  t5557::PutHeader(card.Image, rec, t5557::kUserNoDigits);
  shared::Write(card.Image, rec);
  shared::EncodeSale(rec, card.Claim(kRecordSize * rec.Slot, kRecordSize));
}

}  // namespace vorn::cardlib
