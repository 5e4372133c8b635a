// The request of ReadCard, WriteCard and ReadCard_ID. The fields are named as its keys are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::control {

// The middle of a MetStatus, between a meter's status words and the date of its reading.
constexpr char kStatusFields[] = "|||0||0||00|IC卡|";

// TMeterInfo::iOpert
enum Operation : uint8_t { kOpenAccount = 1, kSell = 2, kReplaceCard = 3, kReopenAccount = 4 };

// TMeterInfo::Runstats
enum RunState : uint8_t {
  kNothingToReport = 0,
  kNoFreshData = 1,  // The meter has not taken the last purchase, or not reported of late.
  kTotalDiffers = 2,
  kOutOfStep = 4,
  kReadFailed = 16,
};

// TMeterInfo::Cut: numbers that the request gave wider than their fields, which keep the low bits.
// An adapter that passes one on refuses it: cut, it would be another count, limit or price.
enum CutValue : uint16_t {
  kCutMetConst = 1 << 0,
  kCutCurrentLoad = 1 << 1,
  kCutMultiply = 1 << 2,
  kCutIsInsert = 1 << 3,
  kCutTradeTimes = 1 << 4,
  kCutParameters = 1 << 5,  // P1 to P4
  kCutMeterMode = 1 << 6,
  kCutStepCycle = 1 << 7,
  kCutAmounts = 1 << 8,  // Amount1 to Amount4
  kCutParamVersion = 1 << 9,
  kCutAny = (1 << 10) - 1,

  // TCardInfo::Cut
  kCutCardVersion = 1 << 10,
  kCutNewArea = 1 << 11,
};

struct TMeterInfo {
  uint8_t MetOrder = 0;  // The meter's position on the card.
  uint8_t iOpert = 0;
  std::string MeterCode;
  uint16_t HeadID = 0;  // The meter type.
  int32_t Met_Const = 0;
  int32_t CurrentLoad = 0;  // The request's number times 1000.
  double AlertLevel2 = 0;
  double AlertLevel1 = 0;
  uint16_t Multiply = 0;
  uint16_t TradeTimes = 0;
  double LastBuyQty = 0;  // The quantity of this purchase.
  double TotalDosage = 0;
  double Surplus = 0;
  double HoardQty = 0;
  double Overdraft = 0;
  std::string LastBuyTime;
  uint8_t Runstats = 0;
  std::string WriteKey;
  uint8_t isInsert = 0;
  int32_t P1 = 0;
  int32_t P2 = 0;
  int32_t P3 = 0;
  int32_t P4 = 0;
  uint8_t MeterMode = 0;
  uint8_t StepCycle = 0;
  double Price1 = 0;
  double Price2 = 0;
  double Price3 = 0;
  double Price4 = 0;
  int32_t Amount1 = 0;
  int32_t Amount2 = 0;
  int32_t Amount3 = 0;
  int32_t Amount4 = 0;
  double StepDateTime = 0;
  int32_t ParamVersion = 0;
  std::string MetStatus;
  double fUseTotal = 0;
  std::string StarTime;
  std::string EndTime;
  std::string DeafaultWD;
  uint16_t Cut = 0;  // CutValue flags.
};

// How much of a request is read, or of an answer written.
enum class Extent { kIdentity, kMeters };

struct TCardInfo {
  // False when the request is unreadable. Json is set even then.
  bool Parse(std::string_view request, Extent extent);

  // The notation of a request, and so of its answer, whether it is readable or not.
  static bool IsJson(std::string_view request);

  // The success text: the request that was parsed, with the present values. Throws when one of
  // them cannot be written.
  std::string WriteResult(std::string_view request, Extent extent) const;

  // Replaces the file with a listing of the values.
  void DebugDump(const std::string& path) const;

  bool Json = false;
  uint8_t VendorID = 0;
  std::string SysCode;
  std::string CardID;
  uint8_t MeterCount = 0;  // As many as the host declares for the card.
  int32_t CardVersion = 0;
  int32_t NewArea = 0;             // 0 for none.
  std::vector<TMeterInfo> Meters;  // As many as ThisCount says, in request order.
  uint16_t Cut = 0;                // CutValue flags.
};

}  // namespace vorn::control
