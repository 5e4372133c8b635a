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
