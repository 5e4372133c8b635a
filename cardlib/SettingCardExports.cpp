// The exports that write setting cards. Each has a reader of its own.
#include "cardlib/Library.h"
#include "cardlib/cards/setting/TMeterManagerCard.h"

using namespace vorn::cardlib;

int32_t __stdcall Writecard_CBData(int32_t port, int32_t meter_type, int32_t area_code) {
  return Export([&] { TMeterManagerCard().Writecard_CBData(port, meter_type, area_code); });
}

int32_t __stdcall Writecard_Check(int32_t port, int32_t meter_type, int32_t area_code,
                                  int32_t check_mode) {
  return Export(
      [&] { TMeterManagerCard().Writecard_Check(port, meter_type, area_code, check_mode); });
}

int32_t __stdcall Writecard_Clear(int32_t port, int32_t meter_type, int32_t area_code,
                                  int32_t times, int32_t code_variant, int32_t yh_number) {
  return Export([&] {
    TMeterManagerCard().Writecard_Clear(port, meter_type, area_code, times, code_variant,
                                        yh_number);
  });
}

int32_t __stdcall Writecard_ModifyDate(int32_t port, int32_t meter_type, int32_t area_code,
                                       const char* date_time) {
  return Export([&] {
    TMeterManagerCard().Writecard_ModifyDate(port, meter_type, area_code, &Required(date_time));
  });
}

int32_t __stdcall Writecard_ShowDate(int32_t port, int32_t meter_type) {
  return Export([&] { TMeterManagerCard().Writecard_ShowDate(port, meter_type); });
}

int32_t __stdcall Writecard_ModifyFhBj(int32_t port, int32_t meter_type, int32_t area_code,
                                       int32_t current_load, int32_t alert_level1,
                                       int32_t alert_level2, int64_t meter_no) {
  return Export([&] {
    TMeterManagerCard().Writecard_ModifyFhBj(port, meter_type, area_code,
                                             {current_load, alert_level1, alert_level2}, meter_no);
  });
}

int32_t __stdcall Writecard_PayWater(int32_t port, int32_t meter_type, int32_t area_code,
                                     int32_t times, int32_t amount) {
  return Export(
      [&] { TMeterManagerCard().Writecard_PayWater(port, meter_type, area_code, times, amount); });
}

int32_t __stdcall Writecard_ModifyMaxTj(int32_t port, int32_t meter_type, int32_t area_code,
                                        int32_t max_hoard) {
  return Export(
      [&] { TMeterManagerCard().Writecard_ModifyMaxTj(port, meter_type, area_code, max_hoard); });
}

int32_t __stdcall Writecard_SetNo(int32_t port, int32_t meter_type, int32_t water_no) {
  return Export([&] { TMeterManagerCard().Writecard_SetNo(port, meter_type, water_no); });
}

int32_t __stdcall Writecard_GyBh(int32_t port, int32_t meter_type, int32_t area_code,
                                 int32_t on_off) {
  return Export([&] { TMeterManagerCard().Writecard_GyBh(port, meter_type, area_code, on_off); });
}

int32_t __stdcall Writecard_ValveTest(int32_t port, int32_t meter_type) {
  return Export([&] { TMeterManagerCard().Writecard_ValveTest(port, meter_type); });
}

int32_t __stdcall WriteCard_Func(int32_t meter_type, int32_t func_code, int32_t a3, int32_t a4) {
  return Export([&] { TMeterManagerCard().WriteCard_Func(meter_type, func_code, a3, a4); });
}

int32_t __stdcall Writecard_Modify_StepMeter_Data(int32_t port, int32_t meter_type,
                                                  int32_t area_code, int32_t current_load,
                                                  int32_t alert_level1, int32_t alert_level2,
                                                  int32_t hoard_qty, int32_t a8, int32_t a9) {
  return Export([&] {
    TMeterManagerCard().Writecard_Modify_StepMeter_Data(
        port, meter_type, area_code,
        {.limits = {current_load, alert_level1, alert_level2},
         .HoardQty = hoard_qty,
         .A8 = a8,
         .A9 = a9,
         .CardSeq = 1});
  });
}

int32_t __stdcall Writecard_Modify_StepMeter_Mode(
    int32_t port, int32_t meter_type, int32_t area_code, int32_t set_mode, int32_t meter_mode,
    float price1, float price2, float price3, float price4, int32_t amount1, int32_t amount2,
    int32_t amount3, const char* freeze_date, const char* start_date, int32_t code_variant) {
  return Export([&] {
    TMeterManagerCard().Writecard_Modify_StepMeter_Mode(port, meter_type, area_code,
                                                        {.SetMode = set_mode,
                                                         .MeterMode = meter_mode,
                                                         .Price = {price1, price2, price3, price4},
                                                         .Amount = {amount1, amount2, amount3},
                                                         .FreezeDate = &Required(freeze_date),
                                                         .StartDate = &Required(start_date),
                                                         .CodeVariant = code_variant});
  });
}

int32_t __stdcall Writecard_SQK(int32_t /*ignored_port*/, int32_t /*ignored_meter_type*/) {
  return Export(TMeterManagerCard::Writecard_SQK);
}
