#include "readers/kestcard/CardImage.h"

#include <bitset>
#include <string>

#include "common/Fields.h"
#include "common/Refusal.h"
#include "include/kestcard.h"
#include "readers/kestcard/Bcd.h"

namespace vorn::kestcard {
namespace {

struct BcdField {
  size_t at;
  size_t size;

  ByteView In(const CardImage& image) const { return Slice(image, at, size); }
  ByteSpan In(CardImage& image) const { return Slice(image, at, size); }
};

// The byte `at` is the XOR of those from `first` up to it.
struct XorCheck {
  size_t first;
  size_t at;

  uint8_t xor_sum(const CardImage& image) const { return XorOf(Slice(image, first, at - first)); }
  bool Holds(const CardImage& image) const { return image[at] == xor_sum(image); }
  void Seal(CardImage& image) const { image[at] = xor_sum(image); }
};

constexpr U8 kKindLetter{0};
constexpr BcdField kNumber{1, 3};

// The sale on a user card.
constexpr BcdField kCount{6, 2};
constexpr BcdField kAmount{8, 3};
constexpr XorCheck kUserPartCheck{.first = 0, .at = 11};

// What a meter writes back to a user card or a check card.
constexpr BcdField kUseTotal{12, 4};
constexpr BcdField kBoughtTotal{16, 3};
constexpr BcdField kMeterCount{20, 2};
constexpr U8 kMeterState{22};
constexpr XorCheck kMeterPartCheck{.first = 12, .at = 23};

// Check cards and set cards have limits in place of the sale, and one check byte for everything.
constexpr BcdField kAlarm{6, 2};
constexpr BcdField kHoard{8, 3};
constexpr XorCheck kWholeCardCheck{.first = 0, .at = 23};

CardImage NewImage(Kind kind) {
  CardImage image{};
  kKindLetter.Put(image, static_cast<uint8_t>(kind));
  return image;
}

// Hosts expect '0' for a bit that is set.
std::string bits_text(int32_t state) { return std::bitset<8>(state).to_string('1', '0'); }

void PutText(std::string_view text, char* buffer) { buffer[text.copy(buffer, text.size())] = '\0'; }

void DecodeReadings(const CardImage& image, const Readout& out) {
  const int32_t use_total = lbcd_int(kUseTotal.In(image));
  *out.use_total = use_total;
  *out.surplus = lbcd_int(kBoughtTotal.In(image)) - use_total;
  PutText(bits_text(kMeterState.Get(image)), out.state_bits);
}

void DecodeLimits(const CardImage& image, const Readout& out) {
  Require(kWholeCardCheck.Holds(image), KEST_FAILED);
  *out.amount = 0;
  *out.hoard = lbcd_int(kHoard.In(image));
  *out.alarm = lbcd_int(kAlarm.In(image));
}

void DecodeUserCard(const CardImage& image, const Readout& out) {
  PutText("1", out.kind);
  Require(kUserPartCheck.Holds(image), KEST_FAILED);
  const int32_t count = lbcd_int(kCount.In(image));
  PutText(bcd_asc(kNumber.In(image)), out.number);
  *out.count = count;
  *out.amount = lbcd_int(kAmount.In(image));
  *out.hoard = *out.alarm = 0;

  Require(kMeterPartCheck.Holds(image), KEST_NO_METER_DATA);
  *out.surplus = *out.use_total = 0;
  Require(lbcd_int(kMeterCount.In(image)) == count, KEST_NO_METER_DATA);
  DecodeReadings(image, out);
}

void DecodeCheckCard(const CardImage& image, const Readout& out) {
  PutText(KindOf(image) == Kind::kCheck1 ? "2" : "3", out.kind);
  DecodeLimits(image, out);
  PutText(bcd_asc(kNumber.In(image)), out.number);
  *out.count = lbcd_int(kMeterCount.In(image));
  DecodeReadings(image, out);
}

void DecodeSetCard(const CardImage& image, const Readout& out) {
  PutText("4", out.kind);
  DecodeLimits(image, out);
  PutText("", out.number);
  *out.count = *out.surplus = *out.use_total = 0;
  PutText("", out.state_bits);
}

}  // namespace

Kind KindOf(const CardImage& image) { return static_cast<Kind>(kKindLetter.Get(image)); }

CardImage ComposeUserCard(std::string_view number, int32_t count, int32_t amount) {
  CardImage image = NewImage(Kind::kUser);
  asc_bcd(number, kNumber.In(image));
  int_lbcd(count, kCount.In(image));
  int_lbcd(amount, kAmount.In(image));
  kUserPartCheck.Seal(image);
  return image;
}

CardImage ComposeSetCard(int32_t hoard, int32_t alarm) {
  CardImage image = NewImage(Kind::kSet);
  int_lbcd(alarm, kAlarm.In(image));
  int_lbcd(hoard, kHoard.In(image));
  kWholeCardCheck.Seal(image);
  return image;
}

CardImage ComposeEmptyCard(Kind kind) {
  CardImage image = NewImage(kind);
  kWholeCardCheck.Seal(image);
  return image;
}

bool TakesSale(const CardImage& card, const CardImage& sale) {
  return AllBytesAre(kNumber.In(card), 0) || SameBytes(kNumber.In(card), kNumber.In(sale));
}

void Decode(const CardImage& image, const Readout& out) {
  switch (KindOf(image)) {
    case Kind::kUser:
      return DecodeUserCard(image, out);
    case Kind::kCheck1:
    case Kind::kCheck2:
      return DecodeCheckCard(image, out);
    case Kind::kSet:
      return DecodeSetCard(image, out);
  }
  throw Refusal(KEST_WRONG_CARD);
}

}  // namespace vorn::kestcard
