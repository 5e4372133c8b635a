// For the adapters that call VornMeter: its records as a call starts with them, and its reader.
#pragma once

#include <cstdint>

#include "common/Refusal.h"
#include "control/Results.h"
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

// Keeps open the reader of the calls with VORN_PORT_OPENED. Refuses with kFailed when it cannot.
class OpenedReader {
 public:
  explicit OpenedReader(int32_t port) { Require(OpenComm(port) == VORN_OK, kFailed); }
  ~OpenedReader() { CloseComm(); }
  OpenedReader(const OpenedReader&) = delete;
  OpenedReader& operator=(const OpenedReader&) = delete;
};

}  // namespace vorn::control
