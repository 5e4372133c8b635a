#include "control/adapters/SystemCard.h"

#include <string>

#include "control/adapters/Helpers.h"
#include "outside/DllRWCard.h"
#include "platform/CodePage.h"

namespace vorn::control {
namespace {

// RwParamBlock::Operation
enum RwOperation : int32_t {
  kRwNone = 0,
  kRwUserCard = 1,
  kRwCheck = 2,
  kRwClear = 3,
  kRwLimits = 5,
  kRwOtherUserCard = 6,  // Tried when a card cannot be read as kRwUserCard.
  kRwOpenWithUsage = -6,
  kRwSystemCode = 9,
  kRwDateTime = 10,
};

constexpr int32_t kSinglePrice = 14;
constexpr int32_t kStepPrices = 15;
constexpr int32_t kMode2MeterType = 233;
constexpr size_t kCardNumberLength = 11;

RwParamBlock NewBlock(int32_t port, bool mode2) {
  RwParamBlock block{};
  block.Port = port;
  block.Baud = 9600;
  block.ModeA = mode2 ? 2 : 0;
  block.ModeB = mode2 ? 2 : 1;
  return block;
}

void Authorize(RwParamBlock& block) { FitText(block.AuthCode, SystemText("authcode")); }

int32_t TariffOf(const TMeterInfo& meter) {
  return meter.MeterMode == 0 ? kSinglePrice : kStepPrices;
}

std::string TextOf(std::span<const char> field) { return platform::FromGbk(UpToZero(field)); }

std::string CardNumberIn(std::span<const char> field) {
  return TextOf(field.first(kCardNumberLength));
}

struct Reading {
  int32_t code = kFailed;
  RwOperation operation = kRwNone;  // The last one tried.
  RwParamBlock params;
  RwDataBlock data{};
};

Reading Read(int32_t port, bool mode2, int32_t tariff = 0) {
  Reading reading{.params = NewBlock(port, mode2)};
  Authorize(reading.params);
  reading.params.Tariff = tariff;
  const auto attempt = [&reading](RwOperation operation) {
    reading.params.Operation = reading.operation = operation;
    int32_t error = 0;
    const bool done = Rw_ReadSystemCardInfo(&reading.params, &reading.data, &error) != 0;
    reading.code = done ? kDone : AsFailure(error);
  };
  attempt(kRwUserCard);
  if (reading.code != kDone && !mode2) attempt(kRwOtherUserCard);
  return reading;
}

void TakeMeterData(const RwDataBlock& data, TMeterInfo& meter) {
  meter.Runstats = kNothingToReport;
  meter.Surplus = data.Surplus;
  meter.TradeTimes = static_cast<uint16_t>(data.TradeTimes);
  meter.LastBuyQty = data.LastBuyQty;
  meter.TotalDosage = data.TotalDosage;
  meter.fUseTotal = data.UseTotal;
  meter.HoardQty = data.HoardQty;
  meter.AlertLevel2 = data.AlertLevel2;
  meter.Overdraft = data.Overdraft;
  meter.MetStatus = TextOf(data.Status1) + "|||" + std::to_string(data.Status2) + "||" +
                    std::to_string(data.Status3) + "||" + TextOf(data.StatusCode) + "|IC卡|";
}

// The purchase as the counter wrote it.
void TakePurchase(const Reading& reading, TMeterInfo& meter) {
  meter.Runstats = meter.TradeTimes > 0 ? kNoFreshData : kNothingToReport;
  meter.TradeTimes = static_cast<uint16_t>(reading.params.TradeTimes);
  meter.LastBuyQty = reading.params.LastBuyQty;
  meter.TotalDosage = reading.params.TotalDosage;
  meter.MetStatus = "|||0||0||" + TextOf(reading.data.StatusCode) + "|IC卡|";
}

RwParamBlock WriteBlock(int32_t port, int32_t meter_type, std::string_view sys_code) {
  RwParamBlock block = NewBlock(port, meter_type == kMode2MeterType);
  block.SystemCode = FitNumber<int32_t>(sys_code, 0);
  block.Fixed48 = 17;
  return block;
}

// Whether a meter that is opened has to go on from what the user has already used.
bool OpensWithUsage(const TMeterInfo& meter) {
  return meter.iOpert != kSell && OpensAccount(meter) && meter.fUseTotal > 0;
}

int32_t Write(decltype(Rw_WriteSystemCard) call, RwParamBlock& block) {
  int32_t error = 0;
  return call(&block, &error) != 0 ? kDone : AsFailure(error);
}

RwOperation OperationOf(uint8_t card_func) {
  switch (card_func) {
    case kClearCard:
      return kRwClear;
    case kCheckCard:
      return kRwCheck;
    case kDateTimeCard:
      return kRwDateTime;
    case kLimitsCard:
      return kRwLimits;
    case kSystemCodeCard:
      return kRwSystemCode;
    default:
      return kRwNone;
  }
}

}  // namespace

int32_t RwReadCardID(int32_t port, TCardInfo& info) {
  if (const Reading reading = Read(port, true); reading.code == kDone) {
    info.CardID = CardNumberIn(reading.params.CardNumber);
    info.SysCode = std::to_string(reading.params.SystemCode);
    return kDone;
  }
  const Reading reading = Read(port, false);
  RequireZero(reading.code);
  info.CardID = CardNumberIn(reading.params.CardNumber);
  if (ParseInt64(info.CardID).value_or(0) == 0) info.CardID = CardNumberIn(reading.data.CardNumber);
  info.SysCode = reading.params.SystemCode != 0 ? std::to_string(reading.params.SystemCode) : "";
  return kDone;
}

int32_t RwReadCard(int32_t port, TCardInfo& info) {
  TMeterInfo& meter = FirstMeter(info);
  RequireUncut(meter);
  const Reading reading = Read(port, meter.HeadID == kMode2MeterType, TariffOf(meter));
  RequireZero(reading.code);
  const std::string status = TextOf(reading.data.StatusCode);
  if (reading.operation == kRwUserCard ? status != "00" : status == "55") {
    TakeMeterData(reading.data, meter);
  } else {
    TakePurchase(reading, meter);
  }
  return kDone;
}

int32_t RwWriteCard(int32_t port, TCardInfo& info) {
  const TMeterInfo& meter = FirstMeter(info);
  RequireNoPurchaseAfter(info, 1);
  RequireUncut(meter);
  RequireNoNegativeSale(meter);
  RwParamBlock block = WriteBlock(port, meter.HeadID, info.SysCode);
  Authorize(block);
  block.Operation = kRwUserCard;
  block.MetOrder = meter.MetOrder;
  FitText(block.CardNumber, info.CardID);
  block.TradeTimes = meter.TradeTimes;
  block.LastBuyQty = meter.LastBuyQty;
  if (OpensWithUsage(meter)) {
    block.Operation = kRwOpenWithUsage;
    block.TotalDosage = meter.fUseTotal + meter.LastBuyQty;
    block.OpeningQty = meter.LastBuyQty;
  }
  block.AlertLevel2 = meter.AlertLevel2;
  block.HoardQty = meter.HoardQty;

  block.Tariff = TariffOf(meter);
  block.Price1 = meter.Price1;
  block.Amount1 = meter.Amount1;
  block.Price2 = meter.Price2;
  block.Amount2 = meter.Amount2;
  block.Price3 = meter.Price3;
  block.Amount3 = meter.Amount3;
  block.Price4 = meter.Price4;
  FitText(block.StepDate, DateTimeDigits(meter.StepDateTime).substr(0, 6));
  return Write(Rw_WriteSystemCard, block);
}

int32_t RwWriteFuncCard(int32_t port, const TfuncCard& card, std::string& /*data_text*/) {
  RwParamBlock block = WriteBlock(port, card.HeadID, card.SysCode);
  block.Operation = OperationOf(card.CardFunc);
  block.Tariff = kSinglePrice;
  block.MetOrder = 1;
  if (card.CardFunc == kSystemCodeCard) {
    FitText(block.AuthCode, card.SysCode);
  } else {
    Authorize(block);
  }
  if (card.CardFunc == kDateTimeCard) {
    const std::string digits = DateTimeDigits(card.datetime);
    FitText(block.Date, digits.substr(0, 6));
    FitText(block.Time, digits.substr(6));
  }
  if (card.CardFunc == kLimitsCard) {
    block.AlertLevel2 = card.AlertLevel2;
    block.HoardQty = card.HoardQty;
  }
  return Write(card.CardFunc == kRecycleCard ? Rw_RecySystemCardRW : Rw_WriteSystemCard, block);
}

}  // namespace vorn::control
