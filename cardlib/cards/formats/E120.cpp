// Types 120 and 121: electricity in the infrared exchange.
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

constexpr int32_t kModeBit = 0x40;
constexpr int32_t kHighBit = 0x80;
constexpr int32_t kAlertLevel1Bits = 0x3FFF;

void DecodeE120(TEData& rec, ByteView image) {
  const ByteView block = Slice(image, kBlockStart, kBlockSize);
  Require(sale_block::kSaleCheck.Holds(block), VORN_DATA_DIFFERS);
  sale_block::DecodeQuantities(rec, block);
  rec.Surplus = SurplusOf(rec);
  TakeHeader(infrared::kHeader.Get(image), rec);
  rec.StatusBits = kStatusBits.Get(image);

  rec.AlertLevel1 = sale_block::kAlertLevel1.Get(block) & kAlertLevel1Bits;
  const int32_t mode = sale_block::kModeBits.Get(block) & (kHighBit | kModeBit);
  if (mode != kHighBit) rec.ModeBits = mode != 0 ? 1 : 0;
  rec.AlertLevel2 = sale_block::kAlertLevel2.GetOrZero(block);
  rec.CurrentLoad = sale_block::kCurrentLoad.GetOrZero(block);
  DecodeReturnBytes(image, kReturnArea, rec);
}

}  // namespace

void ReadE120(TUserCard& card, int32_t /*port*/, TEData& rec) {
  const int32_t letter = infrared::kLetter.Get(card.Image);
  Require(letter == 'A' || letter == 'C', VORN_VARIANT_LETTER_WRONG);
  rec.MeterType = letter == 'A' ? 120 : 121;
  Require(infrared::kMark.IsOn(card.Image), VORN_FORMAT_MARK_MISSING);
  Require(kTakenByMeter.IsOn(card.Image), VORN_E_NO_METER_DATA);
  Require(infrared::kHeader.area_code.Get(card.Image) == rec.AreaCode, VORN_OTHER_AREA);
  DecodeE120(rec, card.Image);
}

void WriteE120(TUserCard& card, int32_t /*port*/, const TEData& rec) {
  sale_block::RequireFits(rec);
  sale_block::Encode(rec, rec.ModeBits != 0 ? kModeBit : 0, card.Claim(kBlockStart, kBlockSize));
  infrared::kLetter.Put(card.Image, rec.MeterType == 120 ? 'A' : 'C');
  infrared::kMark.Put(card.Image);
  infrared::kHeader.Put(card.Image, HeaderOf(rec));
  if (rec.OperMode == VORN_OPENING) kOpened.Put(card.Image);
  if (rec.OperMode == VORN_SALE) kSold.Put(card.Image);
  if (rec.OperMode == VORN_REISSUE) kTakenByMeter.Put(card.Image);
}

}  // namespace vorn::cardlib
