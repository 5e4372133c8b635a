// Type 230: water on an SLE4442.
#include "outside/JD4442_InterFace.h"

#include <array>

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/cards/makers/Makers.h"
#include "cardlib/reader/Settings.h"

namespace vorn::cardlib {
namespace {

constexpr int32_t kMeterType = 230;

JdMeter MeterOf(const TWData& rec) {
  JdMeter meter{};
  meter.Amount = rec.Amount;
  meter.MeterType = rec.MeterType;
  meter.Slot = rec.Slot;
  meter.AlertLevel2 = rec.AlertLevel2;
  meter.TradeTimes = rec.TradeTimes;
  return meter;
}

}  // namespace

bool IdentifyJdCard(TPubData& pub) {
  constexpr int32_t kCardType = 203;
  JdCard card{};
  if (JD_Read4442_Card_ID(ReadJdPort(), &card) != 0) return false;
  pub.MeterType = kMeterType;
  pub.CardType = kCardType;
  pub.UserNo = card.UserNo;
  return true;
}

void ReadW230(TUserCard& /*card*/, int32_t /*port*/, TWData& rec) {
  JdMeter meter = MeterOf(rec);
  JdCard card{};
  card.UserNo = rec.UserNo;
  card.Meters[rec.Slot - 1] = &meter;
  RequireZero(JD_Read4442_Card(ReadJdPort(), &card));
  rec.Amount = meter.Amount;
  rec.TradeTimes = meter.TradeTimes;
  Require(meter.HasMeterData != 0, VORN_NO_METER_DATA);
}

// Unlike in a read, a meter's entry here is its place in the list.
void WriteW230List(int32_t /*port*/, const RecordList& records) {
  RequireNoFourthWater(records);
  RequireOnly<TWData>(records, kMeterType, kMeterType);
  std::array<JdMeter, 3> meters{};
  JdCard card{};
  for (size_t entry = 0; entry < meters.size(); ++entry) {
    const TWData* rec = records.water[entry];
    if (rec == nullptr) continue;
    FiniteOrRefuse(rec->Amount, VORN_BAD_AMOUNT);
    meters[entry] = MeterOf(*rec);
    card.Meters[entry] = &meters[entry];
    card.UserNo = rec->UserNo;
  }
  RequireZero(JD_Write4442_Card(ReadJdPort(), card));
}

}  // namespace vorn::cardlib
