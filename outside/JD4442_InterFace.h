// JD4442_InterFace serves the SLE4442 cards of water meter type 230. 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>

enum JdFunction : int32_t {
  kJdClearCard = 1,
  kJdNumberCard = 2,
  kJdSqkCard = 3,
  kJdCheckCard = 4,
  kJdDateCard = 5,
};

struct JdMeter {
  float Amount;
  int32_t MeterType;
  int32_t Slot;
  int32_t AlertLevel2;
  uint8_t Reserved16[16];
  int32_t TradeTimes;
  uint8_t Reserved36[156];
  int32_t HasMeterData;
  uint8_t Reserved196[4];
};
static_assert(sizeof(JdMeter) == 200 && offsetof(JdMeter, HasMeterData) == 192);

struct JdCard {
  int64_t UserNo;
  uint8_t Reserved8[8];
  JdMeter* Meters[4];  // Null for none.
};
static_assert(offsetof(JdCard, Meters) == 16 && (sizeof(void*) != 4 || sizeof(JdCard) == 32));

extern "C" {

// Fills in the user number alone.
int32_t __stdcall JD_Read4442_Card_ID(int32_t port, JdCard* card);

int32_t __stdcall JD_Read4442_Card(int32_t port, JdCard* card);
int32_t __stdcall JD_Write4442_Card(int32_t port, JdCard card);

// A setting card, by its JdFunction. The text is null on all but the date card.
int32_t __stdcall JD_Write4442_Func_Card(int32_t port, int32_t meter_type, int32_t function,
                                         int32_t parameter, const char* text);
}
