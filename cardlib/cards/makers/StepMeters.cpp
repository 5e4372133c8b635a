// The step-tariff meters, whose two libraries share a record: types 134, 135 and 234 over infrared,
// and the wireless type 235.
#include <iterator>

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/cards/makers/Makers.h"
#include "outside/InfraStepMeter.h"
#include "outside/WriteLessStepMeter.h"

namespace vorn::cardlib {
namespace {

using StepCall = int32_t(__stdcall*)(StepRecord* record);

template <class Record>
StepRecord WithKeys(const Record& rec) {
  StepRecord record{};
  TakeHeader(HeaderOf(rec), record);
  record.MeterType = rec.MeterType;
  return record;
}

template <class Record>
void ReadWith(StepCall read, Record& rec, int32_t no_meter_data) {
  StepRecord record = WithKeys(rec);
  RequireZero(read(&record));
  rec.MeterNo = record.MeterNo;
  rec.Surplus = ToSingle(record.Surplus);
  rec.UsedQty = ToSingle(record.Quantity - record.Surplus);
  rec.TotalDosage =
      static_cast<decltype(rec.TotalDosage)>(RoundToInt32(record.Quantity, VORN_ERROR));
  rec.StatusBits = record.StatusBits;
  rec.ReadingDate = record.ReadingDate;
  Require(record.HasMeterData != 0, no_meter_data);
}

void WriteWith(StepCall write, StepRecord record) { RequireZero(write(&record)); }

// A single price goes as a tariff of four equal steps.
template <class Record>
StepRecord WithTariff(const Record& rec) {
  StepRecord record = WithKeys(rec);
  const bool stepped = rec.StepMode != 0;
  record.StepMode = stepped ? rec.StepMode : 1;
  for (size_t step = 0; step < std::size(record.Price); ++step) {
    record.Price[step] = FiniteOrRefuse(stepped ? rec.Price[step] : rec.Price0, VORN_BAD_PRICE);
    record.StepQty[step] = FiniteOrRefuse(stepped ? rec.StepQty[step] : 0, VORN_BAD_STEP_QTY);
  }
  record.StepDateTime = FiniteOrRefuse(rec.StepDateTime, VORN_BAD_START_DATE);
  record.AlertLevel2 = rec.AlertLevel2;
  record.AlertLevel1 = rec.AlertLevel1;
  record.ParamVersion = rec.ParamVersion;
  record.CardVersion = rec.CardVersion;
  return record;
}

StepRecord EncodeE134(const TEData& rec) {
  StepRecord record = WithTariff(rec);
  record.OperMode = rec.OperMode;
  record.Quantity = FiniteOrRefuse(rec.BuyQty, VORN_BAD_QUANTITY);
  record.Multiply = rec.Multiply;
  record.CurrentLoad = rec.CurrentLoad;
  record.HoardQty = rec.HoardQty;
  return record;
}

StepRecord EncodeW234(const TWData& rec) {
  StepRecord record = WithTariff(rec);
  record.OperMode = rec.WriteHeader;
  record.Quantity = FiniteOrRefuse(rec.Amount, VORN_BAD_AMOUNT);
  record.HoardQty = FiniteOrRefuse(rec.HoardQty, VORN_BAD_AMOUNT);
  return record;
}

// This library knows a single price as a mode of its own.
StepRecord EncodeW235(const TWData& rec) {
  StepRecord record = EncodeW234(rec);
  record.StepMode = rec.StepMode;
  record.Price0 = FiniteOrRefuse(rec.Price0, VORN_BAD_PRICE);
  return record;
}

}  // namespace

std::optional<CardHeader> ReadWirelessStepHeader() {
  StepRecord record{};
  if (LessStep_Read_Less_Step_Card_Public(&record) != 0) return std::nullopt;
  return HeaderOf(record);
}

void ReadE134(TUserCard& /*card*/, int32_t /*port*/, TEData& rec) {
  ReadWith(InfraStep_Read_Infra_Elec, rec, VORN_E_NO_METER_DATA);
}

void ReadW234(TUserCard& /*card*/, int32_t /*port*/, TWData& rec) {
  ReadWith(InfraStep_Read_Infra_Water, rec, VORN_NO_METER_DATA);
}

void ReadW235(TUserCard& /*card*/, int32_t /*port*/, TWData& rec) {
  ReadWith(LessStep_Read_Less_Step_Water, rec, VORN_NO_METER_DATA);
}

void WriteE134(TUserCard& /*card*/, int32_t /*port*/, const TEData& rec) {
  WriteWith(InfraStep_Write_Infra_Elec, EncodeE134(rec));
}

void WriteW234(TUserCard& /*card*/, int32_t /*port*/, const TWData& rec) {
  WriteWith(InfraStep_Write_Infra_Water, EncodeW234(rec));
}

void WriteW235(TUserCard& /*card*/, int32_t /*port*/, const TWData& rec) {
  WriteWith(LessStep_Write_Less_STEP_Water, EncodeW235(rec));
}

void CheckE134(const TEData& rec) { EncodeE134(rec); }
void CheckW234(const TWData& rec) { EncodeW234(rec); }
void CheckW235(const TWData& rec) { EncodeW235(rec); }

}  // namespace vorn::cardlib
