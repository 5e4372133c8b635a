// Type 211: up to four water meters in the infrared exchange.
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/WaterRecord.h"

namespace vorn::cardlib {

void ReadW211(TUserCard& card, int32_t /*port*/, TWData& rec) {
  DecodeW203(rec, Slice(card.Image, infrared::RecordStart(rec.Slot), infrared::kRecordSize));
}

void WriteW211(TUserCard& card, int32_t /*port*/, const TWData& rec) {
  const WaterSale sale = EncodeW203(rec);
  CopyBytes(sale, card.Claim(infrared::RecordStart(rec.Slot), sale.size()));
  const int32_t other_slots = infrared::kSlotBits.Get(card.Image) & ~(0x100 >> rec.Slot);
  infrared::kSlotBits.Put(card.Image, rec.WriteHeader == VORN_OPENING ? 0 : other_slots);
}

}  // namespace vorn::cardlib
