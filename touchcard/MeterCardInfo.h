#pragma once

#include <cstdint>
#include <string>

namespace vorn::touchcard {

// A bag of values for clients. The library itself does not use it.
struct MeterCardInfo {
  std::string AccountDate;
  int16_t AccumulatedWater = 0;
  int16_t SurplusWater = 0;
  std::string MeterCode;
  std::string FunctionStat;
  std::string SelfCheckCode;
  int16_t AlertWaterNum = 0;
  int16_t OverdraftWaterNum = 0;
};

}  // namespace vorn::touchcard
