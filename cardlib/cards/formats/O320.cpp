// Type 320: up to five reporting meters in the infrared exchange. Their records are laid out as a
// water meter's, without the sale.
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/cards/formats/WaterRecord.h"

namespace vorn::cardlib {
namespace {

constexpr Mark kUnanswered{6, {0x00, 0x00, 0x00, 0x00, 0xAA}};

size_t RecordStart(const TOData& rec) {
  const size_t start = infrared::RecordStart(rec.Slot);
  Require(start + infrared::kRecordSize <= VORN_CARD_SIZE, VORN_BAD_SLOT);
  return start;
}

}  // namespace

void ReadO320(TUserCard& card, int32_t /*port*/, TOData& rec) {
  DecodeO320(rec, Slice(card.Image, RecordStart(rec), infrared::kRecordSize));
}

void WriteO320(TUserCard& card, int32_t /*port*/, const TOData& rec) {
  const size_t start = RecordStart(rec);
  RequireKeysFit(rec, Le40::kMax, Le16::kMax);
  infrared::kMark.Put(card.Image);
  infrared::kSlotBits.Put(card.Image, 0);
  kUnanswered.Put(card.Claim(start, infrared::kRecordSize));
}

}  // namespace vorn::cardlib
