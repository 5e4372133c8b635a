// Types 120 and 121: electricity in the infrared exchange.
#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Electric.h"
#include "cardlib/cards/formats/Formats.h"

namespace vorn::cardlib {
namespace {

constexpr Mark kOpened{2, {0x00}};
constexpr Mark kSold{2, {0xC3}};
constexpr Mark kTakenByMeter{2, {'Z'}};
constexpr U8 kStatusBits{15};

constexpr size_t kBlockStart = 16;
constexpr size_t kBlockSize = 24;
// It begins on the block's last check byte, so that it ends within the short form's 47 bytes.
constexpr size_t kReturnArea = 39;

// The card keeps one bit of the mode.
constexpr int32_t kModeBit = 0x40;
constexpr int32_t kMaxModeBits = 1;
constexpr int32_t kHighBit = 0x80;
constexpr int32_t kAlertLevel1Bits = 0x3FFF;

void DecodeE120(TEData& rec, ByteView image, int32_t ratio) {
  const ByteView block = Slice(image, kBlockStart, kBlockSize);
  const sale_block::Layout& layout = sale_block::LayoutOf(rec);
  Require(layout.sale_check.Holds(block), VORN_DATA_DIFFERS);
  sale_block::DecodeQuantities(rec, block, ratio);
  rec.Surplus = SurplusOf(rec);
  TakeHeader(infrared::kHeader.Get(image), rec);
  rec.StatusBits = kStatusBits.Get(image);

  rec.AlertLevel1 = layout.alert_level1.Get(block) & kAlertLevel1Bits;
  const int32_t mode = layout.mode_bits.Get(block) & (kHighBit | kModeBit);
  if (mode != kHighBit) rec.ModeBits = mode != 0 ? 1 : 0;
  rec.AlertLevel2 = layout.alert_level2.GetOrZero(block);
  rec.CurrentLoad = layout.current_load.GetOrZero(block);
  DecodeReturnBytes(image, kReturnArea, rec);
}

}  // namespace

void ReadE120(TUserCard& card, int32_t /*port*/, TEData& rec) {
  // The host's type, which the card may not share, decides the units.
  const int32_t ratio = RatioOf(rec);
  // The card names the meter's type, whatever the host asked for.
  const int32_t type = FindMeterTypeByLetter(ReadE120, infrared::kLetter.Get(card.Image));
  Require(type != 0, VORN_VARIANT_LETTER_WRONG);
  rec.MeterType = type;
  Require(infrared::kMark.IsOn(card.Image), VORN_FORMAT_MARK_MISSING);
  Require(kTakenByMeter.IsOn(card.Image), VORN_E_NO_METER_DATA);
  Require(infrared::kHeader.area_code.Get(card.Image) == rec.AreaCode, VORN_OTHER_AREA);
  DecodeE120(rec, card.Image, ratio);
}

void WriteE120(TUserCard& card, int32_t /*port*/, const TEData& rec) {
  sale_block::RequireFits(rec, kMaxModeBits);
  sale_block::Encode(rec, rec.ModeBits != 0 ? kModeBit : 0, card.Claim(kBlockStart, kBlockSize));
  infrared::kLetter.Put(card.Image, FindMeterType(rec.MeterType).variant.letter);
  infrared::kMark.Put(card.Image);
  infrared::kHeader.Put(card.Image, HeaderOf(rec));
  if (rec.OperMode == VORN_OPENING) kOpened.Put(card.Image);
  if (rec.OperMode == VORN_SALE) kSold.Put(card.Image);
  if (rec.OperMode == VORN_REISSUE) kTakenByMeter.Put(card.Image);
}

}  // namespace vorn::cardlib
