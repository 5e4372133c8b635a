#include "control/adapters/T5557.h"

#include <array>
#include <charconv>
#include <string>
#include <tuple>

#include "common/Fields.h"
#include "common/KeyFile.h"
#include "control/adapters/Helpers.h"
#include "outside/ScMwT5557_PUB.h"
#include "platform/Clock.h"

namespace vorn::control {
namespace {

constexpr int32_t kCountOutOfStep = -40;
constexpr int32_t kLibraryFailed = -99;
constexpr int32_t kStepTooLarge = -129;

// The types of a card whose purchase the meter has not taken yet.
constexpr int32_t kTwoPrices = 288;
constexpr int32_t kThreePrices = 298;

constexpr int32_t kValveClosed = 0x80;
constexpr int32_t kNoOverdraft = 0x40;
constexpr int32_t kMaxStep = 99;
constexpr char kSystemCode[] = "7781";

int32_t CodeOf(int32_t answer) {
  return answer == kScMwDone ? kDone : AsFailure(answer, kLibraryFailed);
}

int32_t CardSystemCode() {
  return static_cast<int32_t>(Be32{0}.Get(KeyFile("Cardix").ReadBytes<4>("CardSystemCode")));
}

// All 32 bits count. Raises an error when the text is no hexadecimal number.
int32_t HexNumber(std::string_view text) {
  uint32_t number = 0;
  const auto [end, error] = std::from_chars(text.begin(), text.end(), number, 16);
  if (text.empty() || end != text.end()) RaiseNotANumber(text);
  Require(error == std::errc(), kDataError);
  return static_cast<int32_t>(number);
}

struct Card {
  int32_t type;
  int32_t number;
  int32_t count16;
  int32_t amount;  // In hundredths.
  int32_t count256;
  int32_t state;
};

Card ReadT5557(int32_t port) {
  std::array<int32_t, 19> outputs{};
  const auto read = [port](auto&... out) { return ScMw_ReadT5557Card(port, &out...); };
  RequireZero(Guarded(kLibraryFailed, [&] { return CodeOf(std::apply(read, outputs)); }));
  return {outputs[0], outputs[4], outputs[5], outputs[6], outputs[7], outputs[9]};
}

struct Sale {
  int32_t system_code;
  int32_t card_system_code;
  int32_t card_number;
  int32_t count;
  int32_t amount;  // In hundredths.
  int32_t step1;
  int32_t step2;
  int32_t price1;  // In thousandths.
  int32_t price2;
  int32_t price3;
};

Sale MakeSale(const TCardInfo& info, const TMeterInfo& meter) {
  RequireUncut(meter);
  RequireNoNegativeSale(meter);
  Sale sale{};
  sale.step1 = meter.Amount1;
  sale.step2 = meter.Amount2 != 0 ? meter.Amount2 : meter.Amount1;
  Require(sale.step1 <= kMaxStep && sale.step2 <= kMaxStep, kStepTooLarge);
  sale.count = meter.TradeTimes;
  sale.amount = FitRounded(meter.LastBuyQty * 100);
  sale.price1 = FitRounded(meter.Price1 * 1000);
  sale.price2 = FitRounded(meter.Price2 * 1000);
  sale.price3 = FitRounded(meter.Price3 * 1000);
  if (sale.price3 == 0) sale.price3 = sale.price2;
  sale.system_code = HexNumber(info.SysCode);
  sale.card_system_code = CardSystemCode();
  sale.card_number = HexNumber(info.CardID);
  return sale;
}

int32_t Recharge(int32_t port, const Sale& sale) {
  if (sale.step2 != sale.step1) {
    return CodeOf(ScMw_RechargeCard3Price(
        port, kThreePrices, sale.card_system_code, sale.card_number, sale.amount, sale.count % 16,
        sale.count % 256, sale.step1, sale.step2, sale.price1, sale.price2, sale.price3));
  }
  return Guarded(kLibraryFailed, [&] {
    return CodeOf(ScMw_RechargeCard(port, kTwoPrices, sale.card_system_code, sale.card_number,
                                    sale.amount, sale.count % 16, sale.count % 256, sale.step1,
                                    sale.price1, sale.price2));
  });
}

struct Tool {
  int32_t function;
  std::array<int32_t, 16> values{};
};

Tool ToolFor(uint8_t card_func) {
  switch (card_func) {
    case kClearCard:
      return {3};
    case kCheckCard:
      return {2};
    case kDateTimeCard: {
      const platform::CivilTime now = platform::LocalTime();
      return {6, {0, now.year % 2000, now.month, now.day, now.hour, now.minute, now.second}};
    }
    case kLimitsCard:
      return {5, {0, 0, 50, 1000, 1000}};
    default:
      throw Refusal(kLibraryFailed);
  }
}

}  // namespace

int32_t T5557ReadCardID(int32_t port, TCardInfo& info) {
  info.CardID = HexGroup(static_cast<uint32_t>(ReadT5557(port).number));
  info.SysCode = kSystemCode;
  return kDone;
}

int32_t T5557ReadCard(int32_t port, TCardInfo& info) {
  TMeterInfo& meter = FirstMeter(info);
  RequireUncut(meter);
  const Card card = ReadT5557(port);
  meter.Runstats = kNothingToReport;
  if (card.type == kTwoPrices || card.type == kThreePrices) {
    if (meter.TradeTimes > 0) meter.Runstats = kNoFreshData;
    return kDone;
  }
  meter.LastBuyQty = card.amount / 100.0;
  meter.MetStatus = "正常";
  if ((card.state & kValveClosed) != 0) meter.MetStatus += " 阀门关";
  if ((card.state & kNoOverdraft) == 0) meter.MetStatus += " 有透支";
  return kDone;
}

int32_t T5557WriteCard(int32_t port, TCardInfo& info) {
  const TMeterInfo& meter = FirstMeter(info);
  const Sale sale = MakeSale(info, meter);
  // With a count of 0 the card is only issued, and would not carry a purchase.
  RequireNoPurchaseAfter(info, sale.count > 0 ? 1 : 0);

  if (meter.iOpert == kSell && sale.count > 1) {
    const Card card = ReadT5557(port);
    const int32_t last = sale.count - 1;
    Require(card.count16 == last % 16 && card.count256 == last % 256, kCountOutOfStep);
  }
  const bool issues = meter.iOpert == kOpenAccount || meter.iOpert == kReplaceCard ||
                      meter.iOpert == kReopenAccount;
  if (issues) {
    RequireZero(CodeOf(
        ScMw_PublishNewCard(port, 0, sale.system_code, sale.card_system_code, sale.card_number)));
  }
  if (sale.count > 0) return Recharge(port, sale);
  return issues ? kDone : kLibraryFailed;
}

int32_t T5557ToolCard(int32_t port, uint8_t card_func, int32_t area_code) {
  const Tool tool = ToolFor(card_func);
  const int32_t area = HexNumber(std::to_string(area_code));
  const int32_t system = CardSystemCode();
  const auto make = [&](auto... values) {
    return ScMw_MakeToolCard(port, tool.function, area, system, values...);
  };
  return CodeOf(std::apply(make, tool.values));
}

}  // namespace vorn::control
