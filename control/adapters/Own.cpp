#include "control/adapters/Own.h"

#include <string>

#include "control/adapters/CardLibrary.h"
#include "control/adapters/Helpers.h"

namespace vorn::control {
namespace {

// ReadPubData wants some area code, and replaces it with the card's.
constexpr int32_t kAnyArea = 1;
constexpr int32_t kBindUserArea = 200;

int32_t VornReadCardID(int32_t port, TCardInfo& info) {
  return Answered([&] {
    const OpenedReader reader(port);
    const TPubData pub = ReadHeader(kAnyArea);
    info.SysCode = std::to_string(pub.AreaCode);
    info.CardID = FormatCardId(pub.CardType, pub.UserNo);
    return kDone;
  });
}

}  // namespace

int32_t OwnReadCardID(int32_t port, TCardInfo& info) { return VornReadCardID(port, info); }

int32_t OwnReadCard(int32_t port, TCardInfo& info) { return VornReadCard(port, info); }

int32_t OwnWriteCard(int32_t port, TCardInfo& info) { return VornWriteCard(port, info); }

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
