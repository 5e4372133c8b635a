// Electricity on an SLE4442, with check bytes: format E103, whose types are the rows of kMeterTypes
// that name it, and the reader and writer of the formats that lay out its sale block otherwise.
#include <algorithm>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Electric.h"
#include "cardlib/cards/formats/Formats.h"

namespace vorn::cardlib {

// 'F', and then the letter of the meter's type.
extern constexpr FormatMark kE103Mark{16, {'F', 0}, 1};

namespace {

constexpr Mark kFormatLetter{kE103Mark.at, {kE103Mark.bytes[0]}};
constexpr U8 kVariantLetter{kE103Mark.at + 1};
constexpr Mark kFormatMark{18, {0xCC}};
constexpr Mark kOpened{19, {0x00}};
constexpr Mark kSold{19, {0xC3}};
constexpr Mark kTakenByMeter{19, {'Z'}};
constexpr U8 kStatusBits{20};

// Two bits.
constexpr int32_t kMaxModeBits = 3;

constexpr int32_t kBlockStart = 208;
constexpr int32_t kBlockSize = 32;

// In the block.
constexpr U8 kPulseRemainder{22};
constexpr size_t kReturnArea = 24;

void DecodeE103(TEData& rec, ByteView block) {
  const sale_block::Layout& layout = sale_block::LayoutOf(rec);
  Require(layout.sale_check.Holds(block), VORN_E_NO_METER_DATA);
  sale_block::DecodeQuantities(rec, block, RatioOf(rec));
  rec.ModeBits = layout.mode_bits.GetOrZero(block) & 3;
  if (FindMeterType(rec.MeterType).variant.counts_pulses) {
    // The meter counts down, in sixteens, the pulses left of the unit that it has begun.
    const int64_t tenths_left = Round(kPulseRemainder.Get(block) * 160.0 / rec.MetConst);
    rec.UsedQty = ToSingle(rec.UsedQty + 1.0 - static_cast<double>(tenths_left) / 10);
  }
  rec.Surplus = SurplusOf(rec);
  DecodeReturnBytes(block, kReturnArea, rec);
}

}  // namespace

void ReadE103(TUserCard& card, int32_t port, TEData& rec) {
  const CardImage head = card.ReadInPlace(port, 8, 16, CardKind::kSle4442);
  Require(kFormatLetter.IsOn(head), VORN_FORMAT_LETTER_MISSING);
  Require(kVariantLetter.Get(head) == FindMeterType(rec.MeterType).variant.letter,
          VORN_VARIANT_LETTER_WRONG);
  Require(kFormatMark.IsOn(head), VORN_FORMAT_MARK_MISSING);
  Require(kTakenByMeter.IsOn(head), VORN_E_NO_METER_DATA);
  rec.StatusBits = kStatusBits.Get(head);
  RequireOwner(sle4442::kHeader.Get(head), rec);

  const CardImage block = card.Read(port, kBlockStart, kBlockSize, CardKind::kSle4442);
  Require(!FindMeterType(rec.MeterType).variant.counts_pulses || rec.MetConst != 0,
          VORN_BAD_CONSTANT);
  DecodeE103(rec, block);
}

void WriteE103(TUserCard& card, int32_t /*port*/, const TEData& rec) {
  // The mode is read from the two low bits of the alarm level's high byte, over which its bits are
  // laid: beside any mode but 0, the level must leave that byte empty.
  const bool has_mode = rec.ModeBits != 0;
  sale_block::RequireFits(rec, kMaxModeBits, has_mode ? U8::kMax : sale_block::kMaxAlertLevel1);
  const ByteSpan block = card.Claim(kBlockStart, kBlockSize);
  std::ranges::fill(block, 0);
  sale_block::Encode(rec, rec.ModeBits, block);
  if (rec.OperMode >= VORN_OPENING) {
    kE103Mark.Of(FindMeterType(rec.MeterType)).Put(card.Image);
    kFormatMark.Put(card.Image);
  }
  (rec.OperMode == VORN_OPENING ? kOpened : kSold).Put(card.Image);
}

}  // namespace vorn::cardlib
