#include "control/adapters/Helpers.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>

#include "common/Date.h"
#include "common/Fields.h"
#include "common/Text.h"
#include "platform/CodePage.h"

namespace vorn::control {
namespace {

template <class Number>
Number NumberOrError(std::optional<Number> number, std::string_view text) {
  if (!number) RaiseNotANumber(text);
  return *number;
}

auto& Front(auto& meters) {
  if (meters.empty()) throw std::invalid_argument("The request has no meter");
  return meters.front();
}

auto OnCard(auto& meters) {
  return std::span(meters).first(std::min(meters.size(), kMetersPerCard));
}

}  // namespace

void RaiseNotANumber(std::string_view text) {
  throw std::invalid_argument("'" + std::string(text) + "' is not a number");
}

int32_t ToInt32(std::string_view text) { return NumberOrError(ParseInt32(text), text); }
int64_t ToInt64(std::string_view text) { return NumberOrError(ParseInt64(text), text); }

void RequireNumber(std::string_view text) {
  if (!ParseInt64(text) && !IsDigits(Trim(text))) RaiseNotANumber(text);
}

int32_t AreaCode(std::string_view sys_code) { return ParseInt32(sys_code).value_or(0); }

std::string FormatCardId(int64_t card_type, int64_t user_no) {
  return PadZeroLeft(3, card_type) + '-' + PadZeroLeft(10, user_no);
}

std::string_view CardTypeText(std::string_view card_id) { return Substring(card_id, 0, 3); }
std::string_view UserNoText(std::string_view card_id) { return Substring(card_id, 4, 10); }

std::string FormatDigits(size_t count, int64_t number) {
  const std::string text = std::to_string(number);
  return number < 0 ? '-' + PadZeroLeft(count, text.substr(1)) : PadZeroLeft(count, text);
}

double RoundTo(int digits, double value) {
  double scale = 1;
  for (int i = 0; i < digits; ++i) scale *= 10;
  const int64_t with_next_digit = Trunc(ToSingle(value * (scale * 10)));
  const int64_t rounded = with_next_digit / 10 + with_next_digit % 10 / 5;
  return static_cast<double>(rounded) / scale;
}

std::string HexGroup(uint32_t value) {
  std::array<uint8_t, sizeof value> bytes{};
  Be32{0}.Put(bytes, value);
  return ToHex(bytes);
}

std::string DateTimeDigits(double date) {
  std::string digits = FormatDateTime(date).substr(2);
  std::erase_if(digits, [](char c) { return c < '0' || c > '9'; });
  return digits;
}

int32_t StepModeOf(const TMeterInfo& meter) {
  if (meter.MeterMode == 0) return 0;
  return meter.StepCycle == 0 ? 1 : 2;
}

bool OpensAccount(const TMeterInfo& meter) {
  if (meter.iOpert == kSell) return meter.TradeTimes <= 1;
  if (meter.iOpert == kReplaceCard) return meter.TradeTimes <= 1 && meter.isInsert == 1;
  return meter.iOpert == kOpenAccount || meter.iOpert == kReopenAccount;
}

TMeterInfo& FirstMeter(TCardInfo& info) { return Front(info.Meters); }
const TMeterInfo& FirstMeter(const TCardInfo& info) { return Front(info.Meters); }

std::span<TMeterInfo> CardMeters(TCardInfo& info) { return OnCard(info.Meters); }
std::span<const TMeterInfo> CardMeters(const TCardInfo& info) { return OnCard(info.Meters); }

void RequireNoPurchase(const TMeterInfo& meter) { Require(meter.LastBuyQty == 0, kDataError); }

void RequireNoPurchaseAfter(const TCardInfo& info, size_t written) {
  for (size_t i = written; i < info.Meters.size(); ++i) RequireNoPurchase(info.Meters[i]);
}

void RequireSlotForEveryPurchase(const TCardInfo& info, size_t written,
                                 size_t (*slot_of)(const TMeterInfo& meter)) {
  std::map<size_t, const TMeterInfo*> holders;
  for (const TMeterInfo& meter :
       std::span(info.Meters).first(std::min(info.Meters.size(), written))) {
    const TMeterInfo* displaced = std::exchange(holders[slot_of(meter)], &meter);
    if (displaced != nullptr) RequireNoPurchase(*displaced);
  }
  RequireNoPurchaseAfter(info, written);
}

void RequireUncut(const TMeterInfo& meter, uint16_t values) {
  Require((meter.Cut & values) == 0, kDataError);
}

void RequireUncut(std::span<const TMeterInfo> meters, uint16_t values) {
  for (const TMeterInfo& meter : meters) RequireUncut(meter, values);
}

void RequireUncutCard(const TCardInfo& info) { Require(info.Cut == 0, kDataError); }

void RequireOwnFamilyUncut(const TMeterInfo& meter, CountUse use) {
  RequireUncut(meter, kCutAny & ~kCutTradeTimes);
  const int32_t lowest_kept = use == CountUse::kRead ? 1 : 2;
  Require((meter.Cut & kCutTradeTimes) == 0 || meter.TradeTimes >= lowest_kept, kDataError);
}

void RequireOwnFamilyUncut(std::span<const TMeterInfo> meters, CountUse use) {
  for (const TMeterInfo& meter : meters) RequireOwnFamilyUncut(meter, use);
}

void RequireNoNegativeSale(const TMeterInfo& meter) {
  const auto prices = StepPrices(meter);
  const auto amounts = StepAmounts(meter);
  Require(meter.LastBuyQty >= 0 && std::ranges::none_of(prices, [](double p) { return p < 0; }) &&
              std::ranges::none_of(amounts, [](int32_t a) { return a < 0; }),
          kDataError);
}

void RequireNoNegativeSale(std::span<const TMeterInfo> meters) {
  for (const TMeterInfo& meter : meters) RequireNoNegativeSale(meter);
}

std::string_view FitUserNoText(std::string_view card_id) {
  Require(Trim(Substring(card_id, 14)).empty(), kDataError);
  return UserNoText(card_id);
}

float FitSingle(double value) {
  Require(std::fabs(value) <= std::numeric_limits<float>::max(), kDataError);
  return static_cast<float>(value);
}

void FitText(std::span<char> field, std::string_view text) {
  const std::string gbk = platform::ToGbk(text);
  Require(gbk.size() < field.size() && gbk.find('\0') == std::string::npos, kDataError);
  std::fill(std::ranges::copy(gbk, field.begin()).out, field.end(), '\0');
}

}  // namespace vorn::control
