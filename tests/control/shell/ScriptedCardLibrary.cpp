#include "tests/control/shell/ScriptedCardLibrary.h"

#include <utility>

using vorn::sim::ByAddress;
using vorn::sim::Outside;

// The linker sends the control's calls here.
extern "C" {

int32_t __wrap_OpenComm(int32_t port) { return Outside().Answer("OpenComm", {port}); }
int32_t __wrap_CloseComm() { return Outside().Answer("CloseComm", {}); }

int32_t __wrap_ReadPubData(int32_t port, TPubData* pub, int32_t reserved) {
  return Outside().Answer("ReadPubData", {port, ByAddress(pub), reserved});
}

int32_t __wrap_ReadEData(int32_t port, TEData* rec) {
  return Outside().Answer("ReadEData", {port, ByAddress(rec)});
}

int32_t __wrap_ReadWData(int32_t port, TWData* rec) {
  return Outside().Answer("ReadWData", {port, ByAddress(rec)});
}

int32_t __wrap_ReadOData(int32_t port, TOData* rec) {
  return Outside().Answer("ReadOData", {port, ByAddress(rec)});
}

int32_t __wrap_WriteUserData(int32_t port, const TEData* e, const TWData* w1, const TWData* w2,
                             const TWData* w3, const TWData* w4, const TOData* o1, const TOData* o2,
                             const TOData* o3, const TOData* o4, const TOData* o5,
                             const TOData* o6) {
  return Outside().Answer(
      "WriteUserData",
      {port, ByAddress(e), ByAddress(w1), ByAddress(w2), ByAddress(w3), ByAddress(w4),
       ByAddress(o1), ByAddress(o2), ByAddress(o3), ByAddress(o4), ByAddress(o5), ByAddress(o6)});
}

int32_t __wrap_WriteNewAreaCode(int32_t port, int32_t meter_type, int32_t new_area_code) {
  return Outside().Answer("WriteNewAreaCode", {port, meter_type, new_area_code});
}

int32_t __wrap_ReadE16CardTimes(int32_t port) {
  return Outside().Answer("ReadE16CardTimes", {port});
}

int32_t __wrap_ReadW16CardTimes(int32_t port) {
  return Outside().Answer("ReadW16CardTimes", {port});
}

int32_t __wrap_ReadE16Card(int32_t port, int32_t index, TEData* rec) {
  return Outside().Answer("ReadE16Card", {port, index, ByAddress(rec)});
}

int32_t __wrap_ReadW16Card(int32_t port, int32_t index, TWData* rec) {
  return Outside().Answer("ReadW16Card", {port, index, ByAddress(rec)});
}

int32_t __wrap_Read_Infa_ZG_Card(int32_t port, TWData* rec) {
  return Outside().Answer("Read_Infa_ZG_Card", {port, ByAddress(rec)});
}

int32_t __wrap_Read_QB_CBCard(int32_t ignored, TWData* rec) {
  return Outside().Answer("Read_QB_CBCard", {ignored, ByAddress(rec)});
}

int32_t __wrap_Read_WX_CBCard(int32_t ignored, TWData* rec) {
  return Outside().Answer("Read_WX_CBCard", {ignored, ByAddress(rec)});
}

int32_t __wrap_Writecard_CBData(int32_t port, int32_t meter_type, int32_t area_code) {
  return Outside().Answer("Writecard_CBData", {port, meter_type, area_code});
}

int32_t __wrap_Writecard_Check(int32_t port, int32_t meter_type, int32_t area_code,
                               int32_t check_mode) {
  return Outside().Answer("Writecard_Check", {port, meter_type, area_code, check_mode});
}

int32_t __wrap_Writecard_Clear(int32_t port, int32_t meter_type, int32_t area_code, int32_t times,
                               int32_t code_variant, int32_t yh_number) {
  return Outside().Answer("Writecard_Clear",
                          {port, meter_type, area_code, times, code_variant, yh_number});
}

int32_t __wrap_Writecard_ModifyDate(int32_t port, int32_t meter_type, int32_t area_code,
                                    const char* date_time) {
  return Outside().Answer("Writecard_ModifyDate", {port, meter_type, area_code, date_time});
}

int32_t __wrap_Writecard_ModifyFhBj(int32_t port, int32_t meter_type, int32_t area_code,
                                    int32_t current_load, int32_t alert_level1,
                                    int32_t alert_level2, int64_t meter_no) {
  return Outside().Answer("Writecard_ModifyFhBj", {port, meter_type, area_code, current_load,
                                                   alert_level1, alert_level2, meter_no});
}

int32_t __wrap_Writecard_SetNo(int32_t port, int32_t meter_type, int32_t water_no) {
  return Outside().Answer("Writecard_SetNo", {port, meter_type, water_no});
}

int32_t __wrap_Writecard_Modify_StepMeter_Data(int32_t port, int32_t meter_type, int32_t area_code,
                                               int32_t current_load, int32_t alert_level1,
                                               int32_t alert_level2, int32_t hoard_qty, int32_t a8,
                                               int32_t a9) {
  return Outside().Answer(
      "Writecard_Modify_StepMeter_Data",
      {port, meter_type, area_code, current_load, alert_level1, alert_level2, hoard_qty, a8, a9});
}

int32_t __wrap_Writecard_Modify_StepMeter_Mode(int32_t port, int32_t meter_type, int32_t area_code,
                                               int32_t set_mode, int32_t meter_mode, float price1,
                                               float price2, float price3, float price4,
                                               int32_t amount1, int32_t amount2, int32_t amount3,
                                               const char* freeze_date, const char* start_date,
                                               int32_t code_variant) {
  return Outside().Answer(
      "Writecard_Modify_StepMeter_Mode",
      {port, meter_type, area_code, set_mode, meter_mode, price1, price2, price3, price4, amount1,
       amount2, amount3, freeze_date, start_date, code_variant});
}
}

namespace vorn::test {

ScriptedCardLibrary::ScriptedCardLibrary() {
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=3\n");
  for (const char* function : {"OpenComm", "CloseComm", "ReadEData", "ReadWData", "ReadOData",
                               "WriteUserData", "WriteNewAreaCode"}) {
    Outside().Script(function, VORN_OK);
  }
  InsertCard(7, 1, 12345);
}

void ScriptedCardLibrary::InsertCard(int32_t area, int32_t card_type, int64_t user_no) {
  ScriptRead<TPubData>("ReadPubData", VORN_OK, [=](TPubData& pub) {
    pub.AreaCode = area;
    pub.CardType = card_type;
    pub.UserNo = user_no;
  });
}

std::string ScriptedCardLibrary::TakeCalls() {
  std::string text;
  for (const sim::Call& call : std::exchange(Outside().calls, {})) {
    text += (text.empty() ? "" : " ") + call.function + '(' +
            (call.arguments.empty() ? "" : call.arguments[0].shown) + ')';
  }
  return text;
}

}  // namespace vorn::test
