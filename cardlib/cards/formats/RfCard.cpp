#include "cardlib/cards/formats/RfCard.h"

namespace vorn::cardlib::t5557 {
namespace {

constexpr U8 kAlertLevel2{6};
// It replaces the status that a meter has left beside it.
constexpr CheckNibbleByte kSaleCheck{0, 2};

}  // namespace

void shared_alarm::Read(ByteView image, TWData& rec) {
  rec.AlertLevel2 = kAlertLevel2.Get(image);
  rec.AlertLevel1 = 2 * rec.AlertLevel2;
}

void shared_alarm::Write(ByteSpan image, const TWData& rec) {
  RequireInRange(rec.AlertLevel2, 1, U8::kMax, VORN_W_BAD_ALERT_LEVEL2);
  kFormatMark.Put(image);
  kAlertLevel2.Put(image, rec.AlertLevel2);
}

void shared_alarm::EncodeSale(const TWData& rec, ByteSpan record) {
  PutScaled(kQuantity, record, rec.Amount, 10, VORN_BAD_QUANTITY);
  kState.Put(record, OpeningNibble(rec));
  kSaleCheck.Seal(record);
}

}  // namespace vorn::cardlib::t5557
