// One step-tariff meter, as InfraStepMeter and WriteLessStepMeter take it.
#pragma once

#include <cstddef>
#include <cstdint>

struct StepRecord {
  int32_t OperMode;
  uint8_t Reserved4[4];
  double Quantity;  // Written: this sale. Read: the total bought.
  int64_t UserNo;
  int32_t CardType;
  int32_t AreaCode;
  int32_t MeterType;
  int32_t Multiply;
  int32_t CurrentLoad;
  int32_t MetConst;
  double AlertLevel2;
  double AlertLevel1;
  int32_t Slot;
  int32_t StatusBits;
  double Surplus;
  int32_t StepMode;
  uint8_t Reserved84[4];
  double Price0;
  double Price[4];
  double StepQty[4];
  double StepDateTime;
  int32_t ParamVersion;
  uint8_t Reserved172[4];
  double HoardQty;
  double ReadingDate;
  int32_t CardVersion;
  int32_t HasMeterData;  // 0 while the card still holds its purchase.
  int64_t MeterNo;
};
static_assert(sizeof(StepRecord) == 208 && offsetof(StepRecord, MetConst) == 44 &&
              offsetof(StepRecord, Price) == 96 && offsetof(StepRecord, MeterNo) == 200);
