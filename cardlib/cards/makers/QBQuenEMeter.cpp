// Types 132 and 133: electricity on an S50 card.
#include "outside/QBQuenEMeter.h"

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/cards/makers/Makers.h"
#include "common/Date.h"
#include "common/Text.h"
#include "platform/Dialogs.h"

namespace vorn::cardlib {
namespace {

QbUserRecord ReadUserCard() {
  QbUserRecord record{};
  RequireZeroShifted(Quen_ReadUserCard(&record), VORN_QB_OFFSET);
  return record;
}

// The card has no year.
double ReadingDate(const QbUserRecord& record) {
  const auto two_digits = [&](size_t at) {
    return ParseInt32(Substring(UpToZero(record.Date), at, 2)).value_or(0);
  };
  return EncodeDate({platform::LocalTime().year, two_digits(0), two_digits(2)}).value_or(0);
}

QbUserRecord WithSale(QbUserRecord record, const TEData& rec) {
  RequireKeysFit(rec, kQbUserNoSpan - 1, UINT16_MAX);
  Require(rec.Multiply >= 0, VORN_BAD_MULTIPLY);
  const auto in_card_units = [&](double quantity) {
    return MulDivRound(RoundToInt32(quantity, VORN_BAD_QUANTITY), rec.Multiply, Scaling::kDivide);
  };

  record.IsSale = rec.OperMode != VORN_OPENING;
  if (rec.OperMode == VORN_OPENING) {
    record.UsedQty = in_card_units(rec.UsedQty);
    record.MetConst = FitOrRefuse<uint16_t>(rec.MetConst, VORN_BAD_METER_CONSTANT);
  }
  record.Variant = QbVariant(rec.MeterType);
  record.AreaCode = Narrow<uint16_t>(rec.AreaCode);
  record.CardNo = rec.CardType * kQbUserNoSpan + rec.UserNo;
  record.BuyQty =
      FitOrRefuse<int32_t>(int64_t{record.BuyQty} + in_card_units(rec.BuyQty), VORN_BAD_QUANTITY);
  record.AlertLevel = FitOrRefuse<uint16_t>(
      ToCardUnits(rec.AlertLevel2, rec.Multiply, VORN_E_BAD_ALERT_LEVEL2), VORN_E_BAD_ALERT_LEVEL2);
  return record;
}

}  // namespace

std::optional<CardHeader> ReadQbHeader() {
  QbUserRecord record{};
  const int32_t answer = Quen_ReadUserCard(&record);
  if (answer != 0 && answer != kQbHeaderOnly) return std::nullopt;
  return CardHeader{record.AreaCode, Narrow<int32_t>(record.CardNo / kQbUserNoSpan),
                    record.CardNo % kQbUserNoSpan};
}

void ReadQbClearCard(TEData& rec) {
  QbForceRecord record{};
  RequireZeroShifted(Quen_ReadForceCard(&record), VORN_QB_OFFSET);
  rec.CardType = Narrow<int32_t>(record.CardNo / kQbUserNoSpan);
  rec.UserNo = record.CardNo % kQbUserNoSpan;
  rec.MetConst = record.MetConst;
  rec.Surplus = InUnits(ToHostUnits(record.Surplus, rec.Multiply));
  rec.UsedQty = InUnits(ToHostUnits(record.UsedQty, rec.Multiply));
}

void ReadE132(TUserCard& /*card*/, int32_t /*port*/, TEData& rec) {
  const QbUserRecord record = ReadUserCard();
  Require(record.Blacklisted != 1 || platform::AskYesNo("此用户是黑名单用户，继续操作吗？", "信息"),
          VORN_TRANSFER_FAILED);
  const auto meter_no = ParseInt64(UpToZero(record.MeterNo));
  if (!meter_no) throw Refusal(VORN_ERROR);

  // Not scaled back, although the writer divides it: hosts expect the card's value.
  rec.AlertLevel2 = record.AlertLevel;
  rec.MeterNo = *meter_no;
  rec.Surplus = InUnits(ToHostUnits(record.Surplus, rec.Multiply));
  rec.UsedQty = InUnits(ToHostUnits(record.UsedQty, rec.Multiply));
  rec.TotalDosage = RoundToInt32(double{rec.Surplus} + rec.UsedQty, VORN_ERROR);
  rec.StatusBits = record.Status;
  rec.ReadingDate = ReadingDate(record);
}

void WriteE132(TUserCard& /*card*/, int32_t /*port*/, const TEData& rec) {
  // A sale adds to what the meter has not taken yet.
  QbUserRecord record = WithSale(rec.OperMode == VORN_SALE ? ReadUserCard() : QbUserRecord{}, rec);
  RequireZeroShifted(Quen_MakeUserCard(&record), VORN_QB_OFFSET);
}

void CheckE132(const TEData& rec) { WithSale({}, rec); }

}  // namespace vorn::cardlib
