/*
 * Stands in for the wireless meter library: each call goes to Outside() under a dotted name, and
 * the scripted answer is the result. A user card travels as five arguments, the card first and its
 * four meters after it, so a script fills the meter of slot 4 through argument 4. The reading card
 * has no record, and its five outputs go as separate addresses.
 */
#include "outside/WireLess_Meter.h"

#include "simulator/Scripted.h"

using vorn::sim::ByAddress;
using vorn::sim::Outside;

namespace {

// The card and then its four meters, which may be gone when a test looks at the call.
std::vector<vorn::sim::Argument> WithMeters(const WirelessCard& card) {
  return {ByAddress(&card), ByAddress(card.Meters[0]), ByAddress(card.Meters[1]),
          ByAddress(card.Meters[2]), ByAddress(card.Meters[3])};
}

}  // namespace

int32_t __stdcall Wireless_ReadLessUserCard(WirelessCard* card) {
  return Outside().Answer("WireLess_Meter.ReadLessUserCard", WithMeters(*card));
}

// The card comes by value, so argument 0 is the address of this function's own copy, which ends
// with the call. The four meter pointers in it still lead to the caller's meters.
int32_t __stdcall Wireless_WriteLessUserCard(WirelessCard card) {
  return Outside().Answer("WireLess_Meter.WriteLessUserCard", WithMeters(card));
}

int32_t __stdcall Wireless_Read_LessCB_Card(int32_t* area_code, int32_t* card_type,
                                            int64_t* user_no, double* total, double* used) {
  return Outside().Answer("WireLess_Meter.Read_LessCB_Card",
                          {ByAddress(area_code), ByAddress(card_type), ByAddress(user_no),
                           ByAddress(total), ByAddress(used)});
}

int32_t __stdcall Wireless_W_LessReadMeter_Card(int32_t area_code) {
  return Outside().Answer("WireLess_Meter.W_LessReadMeter_Card", {area_code});
}

int32_t __stdcall Wireless_W_LessCheck_Card(int32_t area_code) {
  return Outside().Answer("WireLess_Meter.W_LessCheck_Card", {area_code});
}

int32_t __stdcall Wireless_W_LessClear_Card(int32_t area_code, uint8_t times) {
  return Outside().Answer("WireLess_Meter.W_LessClear_Card", {area_code, times});
}

int32_t __stdcall Wireless_W_LessWaterNo_Card(int32_t area_code, uint8_t water_no) {
  return Outside().Answer("WireLess_Meter.W_LessWaterNo_Card", {area_code, water_no});
}

int32_t __stdcall Wireless_W_LessDateTime_Card(int32_t area_code, double date_time) {
  return Outside().Answer("WireLess_Meter.W_LessDateTime_Card", {area_code, date_time});
}
