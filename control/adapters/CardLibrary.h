// For the adapters that call VornMeter: its records as a call starts with them, and its reader.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/Refusal.h"
#include "control/Results.h"
#include "control/request/CardInfo.h"
#include "include/VornMeter.h"

namespace vorn::control {

template <class Record>
Record RecordOfArea(int32_t area) {
  Record rec{};
  rec.AreaCode = area;
  return rec;
}

inline TPubData InitPubData(int32_t area) { return RecordOfArea<TPubData>(area); }
inline TEData InitEData(int32_t area) { return RecordOfArea<TEData>(area); }
inline TOData InitOData(int32_t area) { return RecordOfArea<TOData>(area); }

inline TWData InitWData(int32_t area) {
  auto rec = RecordOfArea<TWData>(area);
  rec.StepMode = 1;
  return rec;
}

// Keeps open the reader of the calls with VORN_PORT_OPENED. Refuses with kFailed when it cannot,
// and with kCallInProgress when the library is in a call of this thread, which a window message
// has interrupted: the request then has to wait as a whole, and not be answered as a missing
// reader.
class OpenedReader {
 public:
  explicit OpenedReader(int32_t port) {
    const int32_t opened = OpenComm(port);
    Require(opened == VORN_OK, opened == kCallInProgress ? kCallInProgress : kFailed);
  }
  ~OpenedReader() { CloseComm(); }
  OpenedReader(const OpenedReader&) = delete;
  OpenedReader& operator=(const OpenedReader&) = delete;
};

// The header of the card in the opened reader. Refuses with the library's code.
TPubData ReadHeader(int32_t area, int32_t first_meter_type = 0);

// Whether a header's user number is the one in a CardID: its ten digits, or the eight after a
// leading "99".
bool IsUserOf(std::string_view card_id, int64_t user_no);

// The T5557 formats keep no card type: their headers read as card type 1, or, on type 218, give the
// area code's digits in its place.
constexpr bool KeepsCardType(int32_t meter_type) {
  return !((meter_type >= 122 && meter_type <= 129) || (meter_type >= 213 && meter_type <= 218));
}

// Refuses with kOtherCard a card whose header is not the one that the request names. The card type
// counts unless the request's meters of the family are all on cards that keep none. Raises an
// error, as a write does, for a CardID whose card type or user number is no number.
void RequireCardOf(const TCardInfo& info, const TPubData& pub, bool same_user);

// The hundreds of a meter type.
enum MeterGroup { kElectricity = 1, kWater = 2, kThirdFamily = 3 };
constexpr int GroupOf(int32_t meter_type) { return meter_type / 100; }

// These electricity meters take each purchase by its count, where the others take a running total.
constexpr bool TakesCountedPurchases(int32_t meter_type) {
  return meter_type == 101 || meter_type == 102;
}

// They also keep only 24 bits of a user number. A sale to a card opened before the number was
// refused compares these bits alone.
constexpr int64_t kCountedUserNumbers = 1 << 24;
constexpr int64_t ElectricityUserNo(int32_t meter_type, int64_t user_no) {
  return TakesCountedPurchases(meter_type) ? user_no % kCountedUserNumbers : user_no;
}

}  // namespace vorn::control
