// Type 221: wireless water meters.
#include "outside/WireLess_Meter.h"

#include <array>

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/cards/makers/Makers.h"

namespace vorn::cardlib {
namespace {

WirelessMeter EncodeW221(const TWData& rec) {
  constexpr int32_t kMaxAlertLevel = UINT16_MAX - 1;
  RequireBelow(rec.Amount, 0x1p24, VORN_BAD_AMOUNT);
  RequireKeysFit(rec, UINT32_MAX, UINT16_MAX);
  RequireInRange(rec.AlertLevel1, 1, kMaxAlertLevel, VORN_W_BAD_ALERT_LEVEL1);
  RequireInRange(rec.AlertLevel2, 1, kMaxAlertLevel, VORN_W_BAD_ALERT_LEVEL2);
  Require(IsRoundable(rec.UsedQty), VORN_BAD_AMOUNT);

  WirelessMeter meter{};
  meter.OperMode = Narrow<uint8_t>(rec.WriteHeader);
  meter.AlertLevel1 = Narrow<uint16_t>(rec.AlertLevel1);
  meter.AlertLevel2 = Narrow<uint16_t>(rec.AlertLevel2);
  meter.Quantity = Trunc(rec.Amount);
  meter.UsedQty = Trunc(rec.UsedQty);
  return meter;
}

}  // namespace

CardHeader ReadWirelessHeader() {
  WirelessCard card = InitWirelessCard();
  RequireZero(Wireless_ReadLessUserCard(&card));
  return HeaderOf(card);
}

void ReadWirelessReadingCard(TWData& rec) {
  CardHeader header;
  double total = 0;
  double used = 0;
  RequireZero(
      Wireless_Read_LessCB_Card(&header.AreaCode, &header.CardType, &header.UserNo, &total, &used));
  TWData read = rec;
  TakeHeader(header, read);
  read.TotalDosage = ToSingle(total);
  read.UsedQty = ToSingle(used);
  read.Surplus = ToSingle(total - used);
  rec = read;
}

void ReadW221(TUserCard& /*card*/, int32_t /*port*/, TWData& rec) {
  WirelessMeter meter{};
  WirelessCard card = InitWirelessCard();
  card.Meters[rec.Slot - 1] = &meter;
  RequireZero(Wireless_ReadLessUserCard(&card));
  rec.Amount = rec.TotalDosage = InUnits(meter.Quantity);
  rec.UsedQty = InUnits(meter.UsedQty);
  rec.Surplus = InUnits(meter.Surplus);
  rec.StatusBits = meter.Status;
  rec.ReadingDate = meter.ReadingDate;
  Require(meter.NoMeterData == 0, VORN_NO_METER_DATA);
}

void WriteW221(TUserCard& /*card*/, int32_t /*port*/, const TWData& rec) { EncodeW221(rec); }

void WriteW221List(int32_t /*port*/, const RecordList& records) {
  RequireNoFourthWater(records);
  std::array<WirelessMeter, 4> meters{};
  WirelessCard card = InitWirelessCard();
  for (const TWData* rec : records.water) {
    if (rec == nullptr) continue;
    const int32_t index = rec->Slot - 1;
    Require(card.Meters[index] == nullptr, VORN_BAD_SLOT);
    meters[index] = EncodeW221(*rec);
    card.Meters[index] = &meters[index];
    card.AreaCode = Narrow<uint16_t>(rec->AreaCode);
    card.CardType = Narrow<uint8_t>(rec->CardType);
    card.UserNo = rec->UserNo;
  }
  RequireZero(Wireless_WriteLessUserCard(card));
}

}  // namespace vorn::cardlib
