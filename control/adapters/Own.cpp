#include "control/adapters/Own.h"

#include <algorithm>
#include <string>

#include "control/adapters/CardLibrary.h"
#include "control/adapters/Helpers.h"
#include "control/adapters/ProductLines.h"

namespace vorn::control {
namespace {

// ReadPubData wants some area code, and replaces it with the card's.
constexpr int32_t kAnyArea = 1;
constexpr int32_t kBindUserArea = 200;

struct ProductLine {
  uint16_t meter_type;
  int32_t (*read_card)(TCardInfo& info);
  int32_t (*write_card)(const TCardInfo& info);
};

constexpr ProductLine kProductLines[] = {
    {130, QbReadCard, QbWriteCard},
    {131, QbReadCard, QbWriteCard},
    {143, CpuReadCard, CpuWriteCard},
    {144, CpuReadCard, CpuWriteCard},
    {211, InfraWaterReadCard, InfraWaterWriteCard},
    {219, QbReadCard, QbWriteCard},
    {221, WirelessReadCard, WirelessWriteCard},
    {234, InfraStepReadCard, InfraStepWriteCard},
    {240, QbReadCard, QbWriteCard},
    {262, LessStepReadCard, LessStepWriteCard},
};

// Null for the meter types that VornMeter serves.
const ProductLine* FindProductLine(const TCardInfo& info) {
  const auto* found =
      std::ranges::find(kProductLines, FirstMeter(info).HeadID, &ProductLine::meter_type);
  return found == std::end(kProductLines) ? nullptr : found;
}

// The card types that a card can keep. A header that gives another in its place keeps none.
constexpr int32_t kLargestCardType = 255;
// What the headers that keep none give, and what a request for such a card may name.
constexpr int32_t kNoCardType = 1;

// A card of type 218 keeps its area code where a card type would be, and one whose user number
// begins with 41 or 46 hex is taken for a card of another layout until its type is named.
constexpr int32_t kDecimalHeaderType = 218;

TPubData ReadAnyHeader() {
  TPubData pub{};
  const int32_t answer = Answered([&] {
    pub = ReadHeader(kAnyArea);
    return kDone;
  });
  if (answer == VORN_FORMAT_MARK_MISSING) return ReadHeader(kAnyArea, kDecimalHeaderType);
  RequireZero(answer);
  return pub;
}

int32_t VornReadCardID(int32_t port, TCardInfo& info) {
  return Answered([&] {
    const OpenedReader reader(port);
    const TPubData pub = ReadAnyHeader();
    info.SysCode = std::to_string(pub.AreaCode);
    info.CardID =
        FormatCardId(pub.CardType > kLargestCardType ? kNoCardType : pub.CardType, pub.UserNo);
    return kDone;
  });
}

}  // namespace

int32_t OwnReadCardID(int32_t port, TCardInfo& info) {
  const int32_t code = VornReadCardID(port, info);
  // No other reader is tried while the card library's call goes on.
  return code == kDone || code == kCallInProgress ? code : CpuReadCardID(info);
}

int32_t OwnReadCard(int32_t port, TCardInfo& info) {
  const ProductLine* line = FindProductLine(info);
  return line != nullptr ? line->read_card(info) : VornReadCard(port, info);
}

int32_t OwnWriteCard(int32_t port, TCardInfo& info) {
  const ProductLine* line = FindProductLine(info);
  return line != nullptr ? line->write_card(info) : VornWriteCard(port, info);
}

int32_t OwnBindUser(int32_t port, int64_t user_id) {
  TEData rec = InitEData(kBindUserArea);
  rec.OperMode = VORN_SALE;
  rec.CardType = 1;
  rec.UserNo = user_id;
  rec.MeterType = 130;
  rec.MetConst = 1600;
  rec.CurrentLoad = 8;
  rec.AlertLevel2 = 2;
  rec.AlertLevel1 = 5;
  rec.Multiply = 1;
  rec.TradeTimes = 1;
  return Answered([&] {
    // WriteUserData opens the port itself, and Windows lets a port be open only once.
    { const OpenedReader reader(port); }
    return WriteUserData(port, &rec, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr);
  });
}

int64_t OwnGetBindUser(int32_t port) {
  return Answered([port] {
    const OpenedReader reader(port);
    return ReadHeader(kBindUserArea).UserNo;
  });
}

}  // namespace vorn::control
