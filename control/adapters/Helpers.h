// What the adapters share: taking a request apart, and fitting its values into a library's records.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "common/Numbers.h"
#include "common/Refusal.h"
#include "common/Text.h"
#include "control/Results.h"
#include "control/request/CardInfo.h"

namespace vorn::control {

[[noreturn]] void RaiseNotANumber(std::string_view text);

// Raise an error when the text is not such a number.
int32_t ToInt32(std::string_view text);
int64_t ToInt64(std::string_view text);

// Raise an error when the text is no whole number, however many digits it has.
void RequireNumber(std::string_view text);

// SysCode as a number, 0 when it is not one.
int32_t AreaCode(std::string_view sys_code);

// A CardID is NNN-NNNNNNNNNN: the card type and the user number.
std::string FormatCardId(int64_t card_type, int64_t user_no);
std::string_view CardTypeText(std::string_view card_id);
std::string_view UserNoText(std::string_view card_id);

// With at least `count` digits, and a minus sign in front of them.
std::string FormatDigits(size_t count, int64_t number);

// To `digits` decimals by way of single precision, halves going away from zero.
double RoundTo(int digits, double value);

// Eight upper-case hexadecimal digits.
std::string HexGroup(uint32_t value);

// yymmddhhnnss
std::string DateTimeDigits(double date);

// 0 without a step tariff, else 1 without a cycle and 2 with one.
int32_t StepModeOf(const TMeterInfo& meter);

// The step tariff's four prices, and the quantities at which the steps end.
inline std::array<double, 4> StepPrices(const TMeterInfo& meter) {
  return {meter.Price1, meter.Price2, meter.Price3, meter.Price4};
}
inline std::array<int32_t, 4> StepAmounts(const TMeterInfo& meter) {
  return {meter.Amount1, meter.Amount2, meter.Amount3, meter.Amount4};
}

// Whether the meter is to take the card as its first: a new account, a first sale, or the
// replacement of a first card whose purchase is still owed.
bool OpensAccount(const TMeterInfo& meter);

// Raises an error when the request has no meter.
TMeterInfo& FirstMeter(TCardInfo& info);
const TMeterInfo& FirstMeter(const TCardInfo& info);

// A card serves no more entries of a request than these.
constexpr size_t kMetersPerCard = 4;
std::span<TMeterInfo> CardMeters(TCardInfo& info);
std::span<const TMeterInfo> CardMeters(const TCardInfo& info);

// The rest refuse with kDataError, so that a write neither drops a purchase nor cuts a value.

// For an entry that a write leaves out, and for all those after the first `written`.
void RequireNoPurchase(const TMeterInfo& meter);
void RequireNoPurchaseAfter(const TCardInfo& info, size_t written);

// For a write of the first `written` entries, of which a later one takes an earlier one's slot.
void RequireSlotForEveryPurchase(const TCardInfo& info, size_t written,
                                 size_t (*slot_of)(const TMeterInfo& meter));

// For the values that an adapter passes on: none may have been cut to fit the request's field.
void RequireUncut(const TMeterInfo& meter, uint16_t values = kCutAny);
void RequireUncut(std::span<const TMeterInfo> meters, uint16_t values = kCutAny);

// For the card's own values, which only the maker's own family passes on.
void RequireUncutCard(const TCardInfo& info);

// As RequireUncut() for the maker's own family, which keeps the low bits of a purchase count, as
// its cards have always had it; but not bits that would change what the call does. A read passes
// over a meter whose count is 0, and a write takes a count of 1 or 0 for the account's first
// purchase, which gives the card its header whoever's card it is.
enum class CountUse { kRead, kWrite };
void RequireOwnFamilyUncut(const TMeterInfo& meter, CountUse use);
void RequireOwnFamilyUncut(std::span<const TMeterInfo> meters, CountUse use);

// A write neither takes a purchase back nor prices one below nothing.
void RequireNoNegativeSale(const TMeterInfo& meter);
void RequireNoNegativeSale(std::span<const TMeterInfo> meters);

// As UserNoText(), where the first ten digits of a longer number would name another user.
std::string_view FitUserNoText(std::string_view card_id);

template <std::integral Field>
Field Fit(std::integral auto value) {
  Require(std::in_range<Field>(value), kDataError);
  return static_cast<Field>(value);
}

template <std::integral Field = int32_t>
Field FitRounded(double value) {
  Require(IsRoundable(value), kDataError);
  return Fit<Field>(Round(value));
}

template <std::integral Field = int32_t>
Field FitTruncated(double value) {
  Require(IsRoundable(value), kDataError);
  return Fit<Field>(Trunc(value));
}

// A text that is no number stands for `fallback`, or raises an error when there is none.
template <std::integral Field = int32_t>
Field FitNumber(std::string_view text, std::optional<Field> fallback = std::nullopt) {
  if (const std::optional<int64_t> number = ParseInt64(text)) return Fit<Field>(*number);
  Require(!IsDigits(Trim(text)), kDataError);
  if (!fallback) RaiseNotANumber(text);
  return *fallback;
}

float FitSingle(double value);

// Stores the text in GBK and fills the field up with zeros, of which there is at least one.
void FitText(std::span<char> field, std::string_view text);

}  // namespace vorn::control
