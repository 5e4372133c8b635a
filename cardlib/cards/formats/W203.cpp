// Types 203 to 209: up to four water meters on an SLE4442.
#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/WaterRecord.h"

namespace vorn::cardlib {

// The type's letter, and then 85.
extern constexpr FormatMark kW203Mark{29, {0, 0x85}, 0};

namespace {

constexpr U8 kAfterMark{31};

Mark<2> MarkOf(const TWData& rec) { return kW203Mark.Of(FindMeterType(rec.MeterType)); }

int32_t RecordStart(const TWData& rec) {
  return 32 + (rec.Slot - 1) * WaterRecordSize(rec.MeterType);
}

}  // namespace

void ReadW203(TUserCard& card, int32_t port, TWData& rec) {
  const CardImage head = card.ReadInPlace(port, 8, 24, CardKind::kSle4442);
  Require(MarkOf(rec).IsOn(head), VORN_FORMAT_MARK_MISSING);
  RequireOwner(sle4442::kHeader.Get(head), rec);
  DecodeW203(rec,
             card.Read(port, RecordStart(rec), WaterRecordSize(rec.MeterType), CardKind::kSle4442));
}

void WriteW203(TUserCard& card, int32_t /*port*/, const TWData& rec) {
  const WaterSale sale = EncodeW203(rec);
  CopyBytes(sale, card.Claim(RecordStart(rec), sale.size()));
  if (rec.WriteHeader == VORN_OPENING) {
    sle4442::kUserCardMarker.Put(card.Image);
    MarkOf(rec).Put(card.Image);
    kAfterMark.Put(card.Image, 0);
  }
}

}  // namespace vorn::cardlib
