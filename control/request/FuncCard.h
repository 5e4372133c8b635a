// The request of WriteFunctionCard. The fields are named as its keys are.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/Date.h"

namespace vorn::control {

// TfuncCard::CardFunc
enum CardFunction : uint8_t {
  kClearCard = 1,
  kCheckCard = 2,
  kMeterNumberCard = 3,
  kDateTimeCard = 4,
  kReadingCard = 5,
  kLimitsCard = 6,
  kValveCard = 7,
  kRecycleCard = 8,
  kStepTariffCard = 9,
  kSystemCodeCard = 10,
  kReadReadingCard = 11,  // The other direction: what a meter has left on a kReadingCard.
};

struct TfuncCard {
  // False when the request is unreadable. Json is set even then.
  bool Parse(std::string_view request);

  // The notation of a request, and so of its answer, whether it is readable or not.
  static bool IsJson(std::string_view request);

  bool Json = false;
  uint8_t VendorID = 0;
  std::string SysCode;
  int32_t HeadID = 0;
  uint8_t CardFunc = 0;
  uint8_t WaterNo = 1;
  std::string MeterCode;
  int32_t CurrentLoad = 8800;  // As given, not scaled.
  int32_t AlertLevel2 = 20;
  int32_t AlertLevel1 = 10;
  double HoardQty = 6000;
  double Overdraft = 0;
  int32_t IniAmount = 0;
  int32_t times = 1;
  double datetime = Now();
  int32_t meterMode = 0;
  double price1 = 0;
  double price2 = 0;
  double price3 = 0;
  double price4 = 0;
  int32_t amount1 = 0;
  int32_t amount2 = 0;
  int32_t amount3 = 0;
  std::string freezdate;
};

}  // namespace vorn::control
