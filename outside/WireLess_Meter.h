// WireLess_Meter serves the wireless water meters of type 221, through a reader of its own.
// 0 is success.
#pragma once

#include <cstddef>
#include <cstdint>

struct WirelessMeter {
  uint8_t OperMode;  // 1 opens the account.
  uint8_t Reserved1;
  uint16_t AlertLevel1;
  uint16_t AlertLevel2;
  uint8_t Reserved6[2];
  int64_t Quantity;  // Written: this sale. Read: the total bought.
  int64_t UsedQty;
  int64_t Surplus;
  uint8_t Reserved32[48];
  uint8_t Status;
  uint8_t Reserved81[7];
  double ReadingDate;
  uint8_t NoMeterData;  // Not 0 while the card still holds its purchase.
  uint8_t Reserved97[7];
};
static_assert(sizeof(WirelessMeter) == 104 && offsetof(WirelessMeter, Quantity) == 8 &&
              offsetof(WirelessMeter, Status) == 80 && offsetof(WirelessMeter, NoMeterData) == 96);

struct WirelessCard {
  uint16_t AreaCode;
  uint8_t CardType;
  uint8_t Reserved3[5];
  int64_t UserNo;
  WirelessMeter* Meters[4];  // By slot; null for none.
};
static_assert(offsetof(WirelessCard, Meters) == 16 &&
              (sizeof(void*) != 4 || sizeof(WirelessCard) == 32));

inline WirelessCard InitWirelessCard() {
  WirelessCard card{};
  card.CardType = 1;
  return card;
}

extern "C" {

int32_t __stdcall Wireless_ReadLessUserCard(WirelessCard* card);
int32_t __stdcall Wireless_WriteLessUserCard(WirelessCard card);

// What a meter has left on a meter-reading card.
int32_t __stdcall Wireless_Read_LessCB_Card(int32_t* area_code, int32_t* card_type,
                                            int64_t* user_no, double* total, double* used);

// Setting cards.
int32_t __stdcall Wireless_W_LessReadMeter_Card(int32_t area_code);
int32_t __stdcall Wireless_W_LessCheck_Card(int32_t area_code);
int32_t __stdcall Wireless_W_LessClear_Card(int32_t area_code, uint8_t times);
int32_t __stdcall Wireless_W_LessWaterNo_Card(int32_t area_code, uint8_t water_no);
int32_t __stdcall Wireless_W_LessDateTime_Card(int32_t area_code, double date_time);
}
