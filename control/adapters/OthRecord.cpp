#include "control/adapters/OthRecord.h"

#include <algorithm>
#include <array>

#include "common/Date.h"
#include "common/Text.h"
#include "control/adapters/CardLibrary.h"
#include "control/adapters/Helpers.h"
#include "control/adapters/OthStatus.h"
#include "platform/CodePage.h"

namespace vorn::control {
namespace {

// It serves MetOrder 0 as well as 4, and counts in units of the meter's multiplier.
constexpr size_t kFourthBlock = 3;

constexpr uint16_t kVendor17MeterType = 291;

size_t BlockOf(const TMeterInfo& meter) {
  Require(meter.MetOrder <= kMetersPerCard, kDataError);
  return meter.MetOrder == 0 ? kFourthBlock : meter.MetOrder - 1u;
}

double InBlockUnits(const TMeterInfo& meter, double quantity) {
  if (BlockOf(meter) != kFourthBlock || meter.Multiply == 0) return quantity;
  return static_cast<double>(FitTruncated<int64_t>(quantity / meter.Multiply));
}

void PutCardId(OthCardRecord& record, std::string_view card_id) {
  record.CardType = ToInt32(CardTypeText(card_id));
  FitText(record.CardNo, FitUserNoText(card_id));
}

// What every maker takes from an entry.
OthMeterBlock& StartBlock(OthCardRecord& record, const TMeterInfo& meter) {
  OthMeterBlock& block = record.Blocks[BlockOf(meter)];
  block.BlockOrder = meter.MetOrder == 0 ? 3 : meter.MetOrder;
  block.AlertLevel1 = meter.AlertLevel1;
  block.TradeTimes = meter.TradeTimes;
  block.MeterMode = meter.MeterMode;
  block.Price1 = meter.Price1;
  return block;
}

int32_t OperOf(const TMeterInfo& meter) {
  if (meter.iOpert == kReplaceCard) return kOthReplaceCard;
  if (meter.iOpert == kReopenAccount) return kOthOpenAccount;
  return meter.iOpert;
}

int32_t Vendor17OperOf(const TMeterInfo& meter) {
  if (OpensAccount(meter)) return kOthOpenAccount;
  return meter.iOpert == kReplaceCard ? kOthReplaceCard : kOthSell;
}

void PutTariff(OthMeterBlock& block, const TMeterInfo& meter) {
  if (meter.MeterMode != 0) {
    std::ranges::copy(StepPrices(meter), block.StepPrices);
    std::ranges::copy(StepAmounts(meter), block.StepAmounts);
  }
  block.StepDateTime = meter.StepDateTime;
  block.ParamVersion = meter.ParamVersion;
}

void PutMeter(OthCardRecord& record, const TMeterInfo& meter) {
  OthMeterBlock& block = StartBlock(record, meter);
  block.HeadID = meter.HeadID;
  block.Oper = OperOf(meter);
  block.TotalDosage = InBlockUnits(meter, meter.TotalDosage);
  block.LastBuyQty = InBlockUnits(meter, meter.LastBuyQty);
  block.Multiply = meter.Multiply;
  block.CurrentLoad = meter.CurrentLoad;
  block.Met_Const = meter.Met_Const;
  block.HoardQty = meter.HoardQty;
  block.Overdraft = meter.Overdraft;
  block.NotInserted = meter.isInsert == 0 ? 1 : 0;
  FitText(block.MeterCode, meter.MeterCode);
  PutTariff(block, meter);
}

void TakeMeter(const OthMeterBlock& block, uint8_t vendor_id, TMeterInfo& meter) {
  meter.Runstats =
      meter.TradeTimes == 0 || block.NotInserted != 0 ? kNothingToReport : kNoFreshData;
  meter.TotalDosage = block.TotalDosage;
  meter.TradeTimes = static_cast<uint16_t>(block.TradeTimes);
  meter.LastBuyQty = block.LastBuyQty;
  meter.MeterCode = platform::FromGbk(UpToZero(block.MeterCode));
  if (GroupOf(meter.HeadID) != kElectricity) {
    meter.MetStatus = OthWaterStatus(block.StateBits);
    return;
  }
  if (meter.Multiply != 0) {
    for (double* quantity : {&meter.TotalDosage, &meter.LastBuyQty}) {
      *quantity = static_cast<double>(Trunc(*quantity * meter.Multiply));
    }
  }
  meter.MetStatus = OthElectricityStatus(vendor_id, meter.HeadID, block.StateBits);
}

}  // namespace

OthCardRecord InitOthRecord(int32_t maker_code) {
  OthCardRecord record;
  record.MakerCode = maker_code;
  const double now = Now();
  for (OthMeterBlock& block : record.Blocks) block.CreatedAt = block.StepDateTime = now;
  return record;
}

void OthRecordFromInfo(OthCardRecord& record, const TCardInfo& info) {
  RequireUncut(CardMeters(info));
  record.SysCode = FitNumber<int32_t>(info.SysCode, 0);
  if (Contains(info.CardID, "-")) {
    PutCardId(record, info.CardID);
  } else {
    FitText(record.CardNo, Trim(info.CardID));
  }
  for (const TMeterInfo& meter : CardMeters(info)) PutMeter(record, meter);
}

void OthRecordToInfo(const OthCardRecord& record, TCardInfo& info) {
  info.SysCode = std::to_string(record.SysCode);
  info.CardID = FormatCardId(record.CardType, ParseInt64(UpToZero(record.CardNo)).value_or(0));
  for (TMeterInfo& meter : CardMeters(info)) {
    TakeMeter(record.Blocks[BlockOf(meter)], info.VendorID, meter);
  }
}

void Oth17RecordFromInfo(OthCardRecord& record, const TCardInfo& info) {
  record.SysCode = FitNumber(info.SysCode);
  PutCardId(record, info.CardID);
  for (const TMeterInfo& meter : CardMeters(info)) {
    OthMeterBlock& block = StartBlock(record, meter);
    block.HeadID = kVendor17MeterType;
    block.Oper = Vendor17OperOf(meter);
    block.TotalDosage = meter.TotalDosage;
    block.AlertLevel2 = meter.AlertLevel2;
  }
}

void Oth17RecordToInfo(const OthCardRecord& record, TCardInfo& info) {
  for (TMeterInfo& meter : CardMeters(info)) {
    const OthMeterBlock& block = record.Blocks[BlockOf(meter)];
    meter.MetStatus = OthWaterStatus(block.StateBits);
    if (block.NotInserted == 0 && block.TradeTimes != 0) {
      meter.Runstats = kNoFreshData;
      continue;
    }
    const bool same = Round(meter.TotalDosage) == Round(block.TotalDosage);
    meter.Runstats = same ? kNothingToReport : kTotalDiffers;
    meter.TotalDosage = block.TotalDosage;
  }
}

void RequireBlockForEveryPurchase(const TCardInfo& info) {
  RequireSlotForEveryPurchase(info, kMetersPerCard, BlockOf);
}

void RequireWholeUnitsForEveryPurchase(const TCardInfo& info) {
  for (const TMeterInfo& meter : CardMeters(info)) {
    if (BlockOf(meter) != kFourthBlock || meter.Multiply == 0) continue;
    Require(InBlockUnits(meter, meter.LastBuyQty) * meter.Multiply == meter.LastBuyQty, kDataError);
  }
}

}  // namespace vorn::control
