// A counter with the card library loaded, and records that it accepts.
#pragma once

#include <algorithm>
#include <string>
#include <tuple>
#include <variant>

#include "cardlib/Library.h"
#include "include/VornMeter.h"
#include "simulator/Faults.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/readers/Readers.h"
#include "simulator/readers/UsbReaders.h"
#include "tests/support/Support.h"

namespace vorn::test {

constexpr int32_t kPort = 1;
constexpr int32_t kMemory = VORN_PORT_MEMORY;
constexpr double kDecember14 = 45640;  // 2024, on a card as 18 C1 4.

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

// With a step tariff that starts at nine on 14 December 2024.
template <class Record>
Record Stepped(Record rec) {
  rec.StepMode = 1;
  rec.Price0 = 1.5F;
  std::ranges::copy(std::array{0.5F, 0.75F, 1.25F, 4.0F}, rec.Price);
  std::ranges::copy(std::array{10.0F, 300.0F, 4095.0F}, rec.StepQty);
  rec.StepDateTime = kDecember14 + 9.0 / 24;
  return rec;
}

template <class Record>
Record WithStep(Record rec, size_t step, float quantity) {
  rec.StepQty[step] = quantity;
  return rec;
}

using AnyRecord = std::variant<TEData, TWData, TOData>;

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

inline int32_t Write(const AnyRecord& any, int32_t port = kPort) {
  return std::visit([port](const auto& rec) { return Write(rec, port); }, any);
}

inline int32_t Read(TEData& rec, int32_t port = kPort) { return ReadEData(port, &rec); }
inline int32_t Read(TWData& rec, int32_t port = kPort) { return ReadWData(port, &rec); }
inline int32_t Read(TOData& rec, int32_t port = kPort) { return ReadOData(port, &rec); }

// The result, and then the area code, card type and user number.
using HeaderAnswer = std::tuple<int32_t, int32_t, int32_t, int64_t>;
constexpr HeaderAnswer kOurHeader{0, 0x12, 1, 0x1234};

inline HeaderAnswer ReadHeader(int32_t meter_type, int32_t port = kPort) {
  TPubData pub{};
  pub.MeterType = meter_type;
  pub.AreaCode = 1;
  const int32_t result = ReadPubData(port, &pub, 1);
  return {result, pub.AreaCode, pub.CardType, pub.UserNo};
}

// The same from Read_Old_Card, with the pending area code.
inline std::tuple<HeaderAnswer, int32_t> ReadOldHeader() {
  HeaderAnswer answer;
  auto& [result, area_code, card_type, user_no] = answer;
  int32_t pending = -1;
  result = Read_Old_Card(kPort, &pending, &card_type, &user_no, &area_code, 1);
  return {answer, pending};
}

using CodesByAddress = std::initializer_list<std::pair<size_t, int32_t>>;

// What the reader answers with each of some bytes spoilt in turn.
template <class Record>
void ExpectCodesWhenSpoilt(ByteSpan card, const Record& rec, CodesByAddress cases,
                           int32_t port = kPort) {
  for (const auto& [address, code] : cases) {
    Record copy = rec;
    card[address] ^= 1;
    EXPECT_EQ(Read(copy, port), code) << "type " << rec.MeterType << ", byte " << address;
    card[address] ^= 1;
  }
}

// The USB or HID reader flips a bit of one data byte in its reply to the next read of a tag, or of
// sector 0 of an S50, which carry no check that is verified; and answers the reads after it
// rightly.
inline void GarbleNextRead(int reader_type, cardlib::CardKind kind, size_t byte) {
  sim::FrameReader& firmware =
      reader_type == 3 ? static_cast<sim::FrameReader&>(sim::UsbReader()) : sim::HidReader();
  const uint8_t target = kind == cardlib::CardKind::kT5557 ? 7 : 8;
  firmware.quirk = [&firmware, target, byte](Bytes& reply) {
    constexpr uint8_t kRead = 0;
    constexpr size_t kDataAt = 8;  // After the reply's head and the address that it read.
    if (reply[2] != target || reply[3] != kRead || reply[4] != 0) return;
    reply.at(kDataAt + byte) ^= 0x10;
    firmware.quirk = nullptr;
  };
}

// For tests of a format's bytes alone, through port kMemory.
class CardInMemory : public CardLibrary {
 protected:
  void SetUp() override { UseReader(3); }

  cardlib::CardImage& card = cardlib::MemoryImage();
};

}  // namespace vorn::test
