// TimeCtrlInterFace serves the time-controlled water meters of types 222 and 236, through a reader
// of its own. 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>

struct TimeCtrlRecord {
  uint16_t AreaCode;
  uint8_t CardType;
  uint8_t Reserved3[5];
  int64_t UserNo;
  uint8_t OperMode;
  uint8_t Reserved17[7];
  double Hours;  // Written: this sale. Read: the total bought.
  double UsedQty;
  double Surplus;
  uint16_t AlertLevel1;
  uint16_t AlertLevel2;
  uint8_t Reserved52[4];
  double StartTime;
  double EndTime;
  uint8_t Reserved72[8];
  int32_t TimeCtrlValue;
  uint8_t Reserved84[4];
  int32_t ParamVersion;
  int32_t CardVersion;
  uint8_t NoMeterData;  // Not 0 while the card still holds its purchase.
  uint8_t Reserved97[3];
  int32_t MeterType;
  double ReadingDate;
};
static_assert(sizeof(TimeCtrlRecord) == 112 && offsetof(TimeCtrlRecord, UsedQty) == 32 &&
              offsetof(TimeCtrlRecord, TimeCtrlValue) == 80 &&
              offsetof(TimeCtrlRecord, ReadingDate) == 104);

extern "C" {

int32_t __stdcall TimeCtrl_Read_TimeCtrl_Water(TimeCtrlRecord* record);
int32_t __stdcall TimeCtrl_Write_TimeCtrl_Water(TimeCtrlRecord* record);

// Setting cards. The valve test takes area code 0.
int32_t __stdcall TimeCtrl_Writecard_Check(int32_t meter_type, int32_t area_code);
int32_t __stdcall TimeCtrl_Writecard_Clear(int32_t meter_type, int32_t area_code, int32_t times);
int32_t __stdcall TimeCtrl_Writecard_ModifyDate(int32_t meter_type, int32_t area_code,
                                                double date_time);
int32_t __stdcall TimeCtrl_Writecard_FM_Test(int32_t meter_type, int32_t area_code);
}
