#include "control/adapters/Tm.h"

#include <chrono>
#include <functional>

#include "common/Text.h"
#include "control/adapters/Helpers.h"
#include "control/adapters/TouchLibrary.h"
#include "platform/Clock.h"
#include "platform/CodePage.h"
#include "platform/Dialogs.h"

namespace vorn::control {
namespace {

using namespace std::chrono_literals;

constexpr uint16_t kTouchMeterType = 280;

// The model and the pipe size of those meters.
constexpr char kModel[] = "E";
constexpr int16_t kSize = 15;

constexpr size_t kAccountLength = 8;

void TmShowError(std::string_view text) {
  if (SystemNumber("tmdebug") == 1) platform::ShowInformation(text, "提示");
}

void RequireDone(TouchLibrary& library, bool done) {
  if (done) return;
  TmShowError(library.ErrorInfo());
  throw Refusal(kFailed);
}

void Open(TouchLibrary& library, platform::Duration settling_time) {
  RequireDone(library, library.InitControl());
  platform::Sleep(settling_time);
}

// A write whose values are known to fit.
using Write = std::function<void(TouchLibrary&)>;

std::string_view AccountToWrite(std::string_view code) {
  Require(platform::ToUtf16(code).size() <= kAccountLength, kDataError);
  return code;
}

Write OpenAccount(std::string_view code, const TMeterInfo& meter, int16_t amount) {
  const auto alarm = FitRounded<int16_t>(meter.AlertLevel2);
  const auto overdraft = FitRounded<int16_t>(meter.Overdraft);
  return [=](TouchLibrary& library) {
    RequireDone(library, library.WriteNewMeter(kModel, kSize, code, alarm, amount, overdraft));
  };
}

Write ReplaceCard(std::string_view code, int16_t amount) {
  return [=](TouchLibrary& library) {
    RequireDone(library, library.WriteUserCard(code));
    if (amount > 0) RequireDone(library, library.SaleWater(amount));
  };
}

Write Sell(int16_t amount) {
  return [=](TouchLibrary& library) { RequireDone(library, library.SaleWater(amount)); };
}

Write TakeBack(std::string_view code, int16_t amount) {
  return [=](TouchLibrary& library) {
    RequireDone(library, library.DeleteWater(code, kModel, kSize, amount));
  };
}

Write PrepareWrite(std::string_view code, const TMeterInfo& meter) {
  Require(InRange(meter.iOpert, kOpenAccount, kReopenAccount), kUnknownOperation);
  const auto amount = FitRounded<int16_t>(meter.LastBuyQty);
  if (meter.iOpert == kSell) {
    return amount < 0 ? TakeBack(code, Fit<int16_t>(-amount)) : Sell(amount);
  }
  // Only a sale can take water back.
  Require(amount >= 0, kDataError);
  if (OpensAccount(meter)) return OpenAccount(AccountToWrite(code), meter, amount);
  return ReplaceCard(AccountToWrite(code), amount);
}

}  // namespace

int32_t TmReadCardID(int32_t /*port*/, TCardInfo& info) {
  const auto library = TouchLibrary::Create();
  Open(*library, 200ms);
  RequireDone(*library, library->ReadCard());
  info.CardID = library->Properties().MeterCode;
  return kDone;
}

int32_t TmReadCard(int32_t /*port*/, TCardInfo& info) {
  TMeterInfo& meter = FirstMeter(info);
  const auto library = TouchLibrary::Create();
  Open(*library, 1s);
  RequireDone(*library, library->ReadCard());
  return Guarded(kFailed, [&] {
    const TouchLibrary::Card card = library->Properties();
    // Water on the card means that the meter has not seen it, and has reported nothing.
    const bool unused = card.CardWater > 0;
    meter.LastBuyQty = card.CardWater;
    meter.Runstats = unused ? kNoFreshData : kNothingToReport;
    meter.Surplus = card.RemainNum;
    meter.MetStatus = (unused ? "|" : card.MeterStat + '|' + card.GateState) + "||0||0||00|纽扣卡|";
    return kDone;
  });
}

int32_t TmWriteCard(int32_t /*port*/, TCardInfo& info) {
  const TMeterInfo& meter = FirstMeter(info);
  Require(meter.HeadID == kTouchMeterType, kFailed);
  RequireUncut(meter);
  const Write write = PrepareWrite(Trim(info.CardID), meter);
  RequireNoPurchaseAfter(info, 1);
  const auto library = TouchLibrary::Create();
  return Guarded(kFailed, [&] {
    Open(*library, 200ms);
    write(*library);
    return kDone;
  });
}

}  // namespace vorn::control
