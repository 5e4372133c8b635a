// A counter with the card library loaded, and records that it accepts.
#pragma once

#include <string>

#include "cardlib/Library.h"
#include "include/VornMeter.h"
#include "simulator/Faults.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/readers/Readers.h"
#include "tests/support/Support.h"

namespace vorn::test {

constexpr int32_t kPort = 1;

class CardLibrary : public testing::Test {
 protected:
  void SetUp() override { UseReader(4); }
  void TearDown() override { cardlib::StopLibrary(); }

  // Plugs that reader in and loads the library afresh. `settings` continues the section of the
  // reader.
  static void UseReader(int type, const std::string& settings = "") {
    SaveSettings("VornSystem.ini",
                 "[读卡器设置]\n读卡器类型=" + std::to_string(type) + "\n" + settings);
    sim::PlugInReader(type);
    cardlib::StartLibrary();
  }
};

// The records open an account for user 1234 hex, of card type 1, in area 12 hex.
template <class Record>
Record RecordOf(int32_t meter_type) {
  Record rec{};
  rec.MeterType = meter_type;
  rec.AreaCode = 0x12;
  rec.CardType = 1;
  rec.UserNo = 0x1234;
  return rec;
}

inline TEData Electric(int32_t meter_type) {
  auto rec = RecordOf<TEData>(meter_type);
  rec.OperMode = VORN_OPENING;
  rec.BuyQty = 500;
  rec.Multiply = 1;
  rec.MetConst = 1600;
  rec.CurrentLoad = 8800;
  rec.AlertLevel1 = 20;
  rec.AlertLevel2 = 10;
  rec.TradeTimes = 3;
  return rec;
}

inline TWData Water(int32_t meter_type, int32_t slot = 1) {
  auto rec = RecordOf<TWData>(meter_type);
  rec.Slot = slot;
  rec.WriteHeader = VORN_OPENING;
  rec.Amount = 123.4F;
  rec.AlertLevel1 = 20;
  rec.AlertLevel2 = 10;
  rec.TradeTimes = 3;
  return rec;
}

inline TOData Third(int32_t meter_type, int32_t slot = 1) {
  auto rec = RecordOf<TOData>(meter_type);
  rec.Slot = slot;
  return rec;
}

// A record with one field changed: With(Water(203), &TWData::Slot, 5).
template <class Record, class Field, class Value>
Record With(Record rec, Field Record::*field, Value value) {
  rec.*field = static_cast<Field>(value);
  return rec;
}

inline int32_t Write(const cardlib::RecordList& list, int32_t port = kPort) {
  const auto& [e, w, o] = list;
  return WriteUserData(port, e, w[0], w[1], w[2], w[3], o[0], o[1], o[2], o[3], o[4], o[5]);
}

inline int32_t Write(const TEData& rec, int32_t port = kPort) {
  return Write({.electric = &rec}, port);
}

inline int32_t Write(const TWData& rec, int32_t port = kPort) {
  return Write({.water = {&rec}}, port);
}

inline int32_t Write(const TOData& rec, int32_t port = kPort) {
  return Write({.third = {&rec}}, port);
}

inline int32_t Read(TEData& rec, int32_t port = kPort) { return ReadEData(port, &rec); }
inline int32_t Read(TWData& rec, int32_t port = kPort) { return ReadWData(port, &rec); }
inline int32_t Read(TOData& rec, int32_t port = kPort) { return ReadOData(port, &rec); }

}  // namespace vorn::test
