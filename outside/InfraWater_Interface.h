// InfraWater_Interface serves the infrared water meters of type 211, through a reader of its own.
// 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>

struct InfraWaterMeter {
  float Quantity;
  int32_t Slot;
  int32_t AlertLevel2;
  int32_t AlertLevel1;
  int32_t OperMode;
  uint8_t Reserved20[20];
  double ReadingDate;
  float Surplus;
  int32_t NoMeterData;  // Not 0 while the card still holds its purchase.
};
static_assert(sizeof(InfraWaterMeter) == 56 && offsetof(InfraWaterMeter, ReadingDate) == 40);

struct InfraWaterCard {
  int32_t AreaCode;
  int32_t CardType;
  int64_t UserNo;
  InfraWaterMeter Meters[4];
};
static_assert(sizeof(InfraWaterCard) == 240 && offsetof(InfraWaterCard, Meters) == 16);

extern "C" {

int32_t __stdcall InfraWater_Read_infraWater_Card(InfraWaterCard* card);
int32_t __stdcall InfraWater_Write_infraWater_Card(InfraWaterCard card);
}
