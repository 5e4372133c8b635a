#include "control/adapters/Rf.h"

#include "common/Text.h"
#include "control/adapters/Helpers.h"
#include "include/kestcard.h"

namespace vorn::control {
namespace {

constexpr int32_t kWrongKindOfCard = -5;

// What a card has room for.
constexpr int32_t kMaxCount = 9'999;
constexpr int32_t kMaxAmount = 999'999;

int32_t CodeOf(int32_t answer) {
  switch (answer) {
    case KEST_OK:
      return kDone;
    case KEST_WRONG_CARD:
      return kWrongKindOfCard;
    case KEST_OTHER_USER:
      return kOtherCard;
    default:
      return kFailed;
  }
}

// kestcard fills less than this, but its callers are expected to give it this much room.
struct Readout {
  bool has_meter_data = false;
  char kind[10] = {};
  char number[16] = {};
  int32_t count = 0;
  int32_t amount = 0;
  int32_t hoard = 0;
  int32_t alarm = 0;
  int32_t surplus = 0;
  int32_t use_total = 0;
  char state_bits[18] = {};

  // The text runs from the highest bit down, and has '0' for a bit that is set.
  bool StateBit(size_t bit) const { return state_bits[7 - bit] == '0'; }
};

Readout Read(int32_t port) {
  Readout card;
  const int32_t answer =
      readcard(port, card.kind, card.number, &card.count, &card.amount, &card.hoard, &card.alarm,
               &card.surplus, &card.use_total, card.state_bits);
  card.has_meter_data = answer != KEST_NO_METER_DATA;
  if (card.has_meter_data) RequireZero(CodeOf(answer));
  return card;
}

std::string StateText(const Readout& card) {
  std::string text = card.StateBit(0) ? "开阀" : "关阀";
  if (card.StateBit(1)) text += ",阀门故障";
  if (card.StateBit(2)) text += ",电量不足";
  if (card.StateBit(3)) text += ",磁干扰";
  return text;
}

}  // namespace

int32_t RfReadCardID(int32_t port, TCardInfo& info) {
  info.CardID = UpToZero(Read(port).number);
  return kDone;
}

int32_t RfReadCard(int32_t port, TCardInfo& info) {
  TMeterInfo& meter = FirstMeter(info);
  const Readout card = Read(port);
  info.CardID = UpToZero(card.number);
  meter.Runstats = card.has_meter_data ? kNothingToReport : kNoFreshData;
  if (!card.has_meter_data) return kDone;
  meter.TradeTimes = static_cast<uint16_t>(card.count);
  meter.LastBuyQty = card.amount;
  meter.HoardQty = card.hoard;
  meter.AlertLevel2 = card.alarm;
  meter.Surplus = card.surplus;
  meter.fUseTotal = card.use_total;
  meter.MetStatus = StateText(card);
  return kDone;
}

int32_t RfWriteCard(int32_t port, TCardInfo& info) {
  const TMeterInfo& meter = FirstMeter(info);
  RequireNoPurchaseAfter(info, 1);
  RequireUncut(meter);
  RequireNoNegativeSale(meter);
  char number[KEST_NUMBER_SIZE];
  FitText(number, info.CardID);
  const int32_t amount = FitRounded(meter.LastBuyQty);
  Require(meter.TradeTimes <= kMaxCount && InRange(amount, 0, kMaxAmount), kDataError);
  return CodeOf(writeusercard(port, number, meter.TradeTimes, amount));
}

}  // namespace vorn::control
