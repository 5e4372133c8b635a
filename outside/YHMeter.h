// YHMeter serves the cards of electricity meter type 170, and the setting cards of type 171.
// 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

constexpr int32_t kYhBaud = 9600;
constexpr std::string_view kYhFixedDigits = "999999";

// YhCardRecord.Kind
enum YhCardKind : uint8_t {
  kYhCheckCard = 1,
  kYhSaleCard = 2,
  kYhReissuedCard = 3,
  kYhClearCard = 6,
  kYhOpeningCard = 11,
};

// Texts are decimal digits without a terminator. Quantities are in the card's units.
struct YhCardRecord {
  uint8_t Variant;  // 0 for meter type 170, 1 for 171.
  uint8_t Kind;
  uint8_t Reserved2[2];
  int32_t Port;
  int32_t Baud;
  uint8_t HasMeterData;
  uint8_t OpeningBytes[3];  // For a card that cannot be read yet.
  uint8_t Reserved16[259];
  uint8_t Operation;  // 1 opening, 2 sale, 3 re-issue.
  uint8_t MeterMode;
  uint8_t ClearMark;  // AB on the clear card of type 171.
  char UserNo[11];    // Written as 6 digits.
  char MeterNo[10];   // Written as 6 digits, but as 10 on a clear card.
  uint8_t Reserved299;
  int32_t MetConst;
  int32_t AlertLevel2;
  int32_t HoardQty;
  int32_t CheckMode;
  int32_t BuyQty;
  int32_t Cleared;  // Written as 0.
  int32_t CurrentLoad;
  int32_t TradeTimes;
  char Date[6];  // YYMMDD
  uint8_t Reserved338[2];
  char Time[6];  // HHNNSS
  uint8_t Reserved346[2];
  char AreaCode[8];  // Written as 6 digits.
  char FixedDigits[6];
  uint8_t Reserved362[5];
  uint8_t Indicators[8];  // The one at n holds bit n while it is set.
  uint8_t Reserved375[29];
  int32_t TotalDosage;
  int32_t UsedQty;
  uint8_t Reserved412[16];
  int32_t Surplus;
  uint8_t Reserved432[4];
  int32_t ReturnWord;
  uint8_t Reserved440[8];
};
static_assert(sizeof(YhCardRecord) == 448 && offsetof(YhCardRecord, UserNo) == 278 &&
              offsetof(YhCardRecord, TradeTimes) == 328 &&
              offsetof(YhCardRecord, ReturnWord) == 436);

extern "C" {

int32_t __stdcall Yh_Read_Card(YhCardRecord* record);
int32_t __stdcall Yh_Write_Card(YhCardRecord* record);
}
