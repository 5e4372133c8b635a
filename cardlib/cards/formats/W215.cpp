// Type 215: two water meters on a T5557 card, each with a price.
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/RfCard.h"

namespace vorn::cardlib {
namespace {

constexpr int32_t kSlots = 2;
constexpr size_t kRecordSize = 6;
constexpr Check5A kCommonCheck{4, 10};

// In a meter's record.
constexpr Nibble kState{Hi(5)};
constexpr CheckNibble kRecordCheck{0, 4};

// The sale.
constexpr Be24 kAmountHundredths{0};
constexpr Nibble kTariffKind{Hi(3)};
constexpr HexDigits kPriceHundredths{Lo(3), 3};

// Written back by the meter.
constexpr HexDigits kSurplusHundredths{Hi(0), 5};
constexpr HexDigits kUsedQty{Lo(2), 4};
constexpr Nibble kStatusBits{Lo(4)};

size_t RecordStart(int32_t slot) { return 12 + kRecordSize * (slot - 1); }

}  // namespace

void ReadW215(TUserCard& card, int32_t port, TWData& rec) {
  const CardImage image = t5557::ReadAll(card, port);
  t5557::RequireHeader(image, rec, t5557::FirstTest::kUser);
  Require(rec.Slot <= kSlots, VORN_NO_READING_DATE);

  const ByteView record = Slice(image, RecordStart(rec.Slot), kRecordSize);
  const int32_t state = kState.Get(record);
  Require(state == t5557::kTaken || state == t5557::kTakenOverdrawn, VORN_NO_READING_DATE);
  Require(kRecordCheck.Holds(record), VORN_NO_METER_DATA);
  rec.Surplus = InUnits(kSurplusHundredths.Get(record), 100);
  rec.UsedQty = InUnits(kUsedQty.Get(record));
  rec.StatusBits = kStatusBits.Get(record);
}

void WriteW215(TUserCard& card, int32_t /*port*/, const TWData& rec) {
  Require(rec.Slot <= kSlots, VORN_BAD_SLOT);
  t5557::RequireSaleFits(rec.Amount, rec);
  t5557::PutHeader(card.Image, rec);
  kCommonCheck.Seal(card.Image);

  const ByteSpan record = card.Claim(RecordStart(rec.Slot), kRecordSize);
  PutScaled(kAmountHundredths, record, rec.Amount, 100, VORN_BAD_QUANTITY);
  kTariffKind.Put(record, t5557::TariffNibble(rec));
  PutScaled(kPriceHundredths, record, rec.Price0, 100, VORN_BAD_PRICE);
  kState.Put(record, t5557::OpeningNibble(rec));
  // The other meter's record is sealed as well, whatever it holds.
  for (int32_t slot = 1; slot <= kSlots; ++slot) {
    kRecordCheck.Seal(Slice(card.Image, RecordStart(slot), kRecordSize));
  }
}

}  // namespace vorn::cardlib
