#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "cardlib/cards/setting/SettingCard.h"
#include "cardlib/reader/TCard.h"

namespace vorn::cardlib {

struct MeterLimits {
  int32_t CurrentLoad;
  int32_t AlertLevel1;
  int32_t AlertLevel2;
};

struct StepData {
  MeterLimits limits;
  int32_t HoardQty;
  int32_t A8;
  int32_t A9;
  int32_t CardSeq;
};

struct StepMode {
  int32_t SetMode;
  int32_t MeterMode;
  std::array<float, 4> Price;
  std::array<int32_t, 3> Amount;
  std::string_view FreezeDate;
  std::string_view StartDate;
  int32_t CodeVariant;
};

// Writes the cards that a technician carries to a meter. Each method checks and composes the whole
// card before it touches the reader, and refuses by throwing a Refusal.
class TMeterManagerCard {
 public:
  // CommonCards.cpp
  void Writecard_CBData(int32_t port, int32_t type, int32_t area);
  void Writecard_Check(int32_t port, int32_t type, int32_t area, int32_t check_mode);
  void Writecard_Clear(int32_t port, int32_t type, int32_t area, int32_t times,
                       int32_t code_variant, int32_t yh_number);

  // DateCards.cpp
  void Writecard_ModifyDate(int32_t port, int32_t type, int32_t area, const std::string& text);
  void Writecard_ShowDate(int32_t port, int32_t type);

  // ValueCards.cpp
  void Writecard_ModifyFhBj(int32_t port, int32_t type, int32_t area, const MeterLimits& limits,
                            int64_t meter_no);
  void Writecard_PayWater(int32_t port, int32_t type, int32_t area, int32_t times, int32_t amount);
  void Writecard_ModifyMaxTj(int32_t port, int32_t type, int32_t area, int32_t max_hoard);

  // ServiceCards.cpp
  void Writecard_SetNo(int32_t port, int32_t type, int32_t water_no);
  void Writecard_GyBh(int32_t port, int32_t type, int32_t area, int32_t on_off);
  void Writecard_ValveTest(int32_t port, int32_t type);
  void WriteCard_Func(int32_t type, int32_t func_code, int32_t a3, int32_t a4);
  static void Writecard_SQK();

  // StepTariffCards.cpp
  void Writecard_Modify_StepMeter_Data(int32_t port, int32_t type, int32_t area,
                                       const StepData& data);
  void Writecard_Modify_StepMeter_Mode(int32_t port, int32_t type, int32_t area,
                                       const StepMode& mode);

 private:
  // Stops at the first range that fails.
  void Write(int32_t port, const SettingCard& card);

  // For the cards that answer every failure with VORN_TRANSFER_FAILED.
  void WriteWithoutDetail(int32_t port, const SettingCard& card);

  // Type 218 derives its password from eight bytes.
  void WriteTag218(int32_t port, const SettingCard& card);

  void WriteManagerImage(int32_t port, const SettingCard& card, SettingCard::Range range);

  TCard Card;
};

}  // namespace vorn::cardlib
