// QBQuenEMeter serves the S50 cards of meter types 132 and 133, through a reader of its own.
// 0 is success. Quantities are in the card's units.
#pragma once

#include <cstddef>
#include <cstdint>

// ReadUserCard has filled in the card's header all the same.
constexpr int32_t kQbHeaderOnly = -11;

// A CardNo is the card type times this, plus the user number.
constexpr int64_t kQbUserNoSpan = int64_t{1} << 40;

// The Variant of every record.
constexpr uint8_t QbVariant(int32_t meter_type) { return meter_type == 132 ? 0 : 1; }

struct QbUserRecord {
  uint8_t IsSale;  // 0 opens the account.
  uint8_t Variant;
  uint16_t AreaCode;
  uint8_t Reserved4[4];
  int64_t CardNo;
  int32_t BuyQty;  // What the meter has yet to take.
  uint16_t AlertLevel;
  char Date[8];  // Begins with MMDD.
  char MeterNo[8];
  uint8_t Reserved38[2];
  int32_t Surplus;
  uint16_t MetConst;
  uint8_t Reserved46[8];
  uint8_t Status;
  uint8_t Blacklisted;  // 1 when the user is.
  int32_t UsedQty;
  uint8_t Reserved60[4];
};
static_assert(sizeof(QbUserRecord) == 64 && offsetof(QbUserRecord, BuyQty) == 16 &&
              offsetof(QbUserRecord, Surplus) == 40 && offsetof(QbUserRecord, UsedQty) == 56);

// The check card.
struct QbRelayRecord {
  uint8_t Variant;
  uint8_t Function;  // Always 1.
  uint16_t AreaCode;
  uint8_t CheckMode;
  uint8_t Reserved5;
};
static_assert(sizeof(QbRelayRecord) == 6 && offsetof(QbRelayRecord, CheckMode) == 4);

// The clear card, on which the meter leaves its last readings.
struct QbForceRecord {
  uint8_t Variant;
  uint8_t Reserved1[7];
  int64_t CardNo;
  int32_t Surplus;
  uint16_t MetConst;
  uint8_t Reserved22[2];
  int32_t UsedQty;
  uint8_t Reserved28[12];
};
static_assert(sizeof(QbForceRecord) == 40 && offsetof(QbForceRecord, UsedQty) == 24);

// The card of the load and alarm limits.
struct QbInitRecord {
  uint8_t Variant;
  uint8_t Reserved1;
  uint16_t AreaCode;
  char MeterNo[8];
  uint16_t AlertLevel;
  uint8_t Reserved14[2];
  int32_t CurrentLoad;
  uint8_t Options;  // Always D0.
  uint8_t Reserved21[3];
};
static_assert(sizeof(QbInitRecord) == 24 && offsetof(QbInitRecord, Options) == 20);

// The card of the hoarding limit.
struct QbSetRecord {
  uint8_t Variant;
  uint8_t Function;  // Always 4.
  uint8_t Reserved2[2];
  int32_t MaxHoard;
  uint8_t Reserved8[8];
  uint8_t Options[2];  // Always 01 1E.
  uint8_t Reserved18[2];
};
static_assert(sizeof(QbSetRecord) == 20 && offsetof(QbSetRecord, Options) == 16);

extern "C" {

int32_t __stdcall Quen_ReadUserCard(QbUserRecord* record);
int32_t __stdcall Quen_MakeUserCard(QbUserRecord* record);

int32_t __stdcall Quen_MakeRelayCard(QbRelayRecord* record);
int32_t __stdcall Quen_MakeForceCard(QbForceRecord* record);
int32_t __stdcall Quen_ReadForceCard(QbForceRecord* record);
int32_t __stdcall Quen_MakeInitCard(QbInitRecord* record);
int32_t __stdcall Quen_MakeSetCard(QbSetRecord* record);
}
