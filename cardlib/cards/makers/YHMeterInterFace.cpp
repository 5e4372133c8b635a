// Types 171 and 172: electricity, through a library that takes our own records.
#include "outside/YHMeterInterFace.h"

#include <bit>
#include <string>

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/cards/makers/Makers.h"

namespace vorn::cardlib {
namespace {

std::string PortName(int32_t port) { return "com" + std::to_string(port); }

}  // namespace

void ReadE171(TUserCard& /*card*/, int32_t port, TEData& rec) {
  const int32_t answer = YH_Read_Elc_Card(&rec, kYhReaderCode, PortName(port).c_str());
  Require(answer != VORN_E_NO_METER_DATA && answer != VORN_NO_METER_DATA, answer);
  RequireZeroShifted(answer, VORN_YH_OFFSET);
}

void WriteE171List(int32_t port, const RecordList& records) {
  if (records.electric == nullptr) throw Refusal(VORN_WRONG_FAMILY);
  FiniteOrRefuse(records.electric->BuyQty, VORN_BAD_QUANTITY);
  RequireZeroShifted(
      YH_Write_Card(std::bit_cast<YhRecordList>(records), kYhReaderCode, PortName(port).c_str()),
      VORN_YH_OFFSET);
}

}  // namespace vorn::cardlib
