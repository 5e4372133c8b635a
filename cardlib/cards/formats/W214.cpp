// Type 214: three water meters on a T5557 card. A fourth can be read, but is never sold to.
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/RfCard.h"

namespace vorn::cardlib {
namespace {

namespace shared = t5557::shared_alarm;

constexpr int32_t kSlots = 3;
constexpr size_t kRecordSize = 4;

// Written back by the meter.
constexpr Nibble kStatusBits{Hi(3)};
constexpr CheckNibble kAnswerCheck{0, 2};

size_t RecordStart(const TWData& rec) { return 8 + kRecordSize * (rec.Slot - 1); }

}  // namespace

void ReadW214(TUserCard& card, int32_t port, TWData& rec) {
  const CardImage image = t5557::ReadAll(card, port);
  Require(t5557::kFormatMark.IsOn(image), VORN_FORMAT_MARK_MISSING);
  t5557::RequireHeader(image, rec, t5557::FirstTest::kUser);
  shared::Read(image, rec);

  const ByteView record = Slice(image, RecordStart(rec), kRecordSize);
  Require(shared::kState.Get(record) == t5557::kTaken, VORN_NO_READING_DATE);
  Require(kAnswerCheck.Holds(record), VORN_NO_METER_DATA);
  rec.StatusBits = kStatusBits.Get(record);
  rec.UsedQty = InUnits(shared::kQuantity.Get(record));
}

void WriteW214(TUserCard& card, int32_t /*port*/, const TWData& rec) {
  Require(rec.Slot <= kSlots, VORN_BAD_SLOT);
  t5557::RequireSaleFits(rec.Amount, rec);
  t5557::PutHeader(card.Image, rec);
  shared::Write(card.Image, rec);
  t5557::kSettingsCheck.Seal(card.Image);
  shared::EncodeSale(rec, card.Claim(RecordStart(rec), kRecordSize));
}

}  // namespace vorn::cardlib
