// Opens an account or sells through VornMeter. Nothing is written until every entry of the request
// and the card in the reader have been checked.
#include <algorithm>
#include <array>

#include "common/Text.h"
#include "control/adapters/CardLibrary.h"
#include "control/adapters/Helpers.h"
#include "control/adapters/Own.h"

namespace vorn::control {
namespace {

// A place in the list that WriteUserData takes.
template <class Record>
struct Place {
  void Fill(const TMeterInfo& entry, const Record& record) {
    if (meter != nullptr) RequireNoPurchase(*meter);
    meter = &entry;
    rec = record;
  }
  const Record* Address() const { return meter != nullptr ? &rec : nullptr; }

  const TMeterInfo* meter = nullptr;
  Record rec{};
};

struct RecordList {
  Place<TEData> electricity;
  std::array<Place<TWData>, 4> water;
  std::array<Place<TOData>, 6> third_family;
};

auto& PlaceOf(const TMeterInfo& meter, auto& places) {
  Require(InRange(meter.MetOrder, 1, std::ssize(places)), kDataError);
  return places[meter.MetOrder - 1];
}

template <class Record>
Record KeyedRecord(const TCardInfo& info, const TMeterInfo& meter) {
  auto rec = RecordOfArea<Record>(AreaCode(info.SysCode));
  rec.CardType = ToInt32(CardTypeText(info.CardID));
  rec.UserNo = ToInt64(FitUserNoText(info.CardID));
  rec.MeterType = meter.HeadID;
  return rec;
}

int32_t OperMode(const TMeterInfo& meter) {
  if (meter.iOpert == kSell) return meter.TradeTimes == 1 ? VORN_OPENING : VORN_SALE;
  if (meter.iOpert != kReplaceCard) return VORN_OPENING;
  const bool as_opening = (InRange(meter.HeadID, 103, 105) && meter.TradeTimes == 1) ||
                          (meter.HeadID == 101 && meter.TradeTimes == 0) || meter.HeadID == 102;
  return as_opening ? VORN_OPENING : VORN_REISSUE;
}

int32_t CountOnCard(const TMeterInfo& meter) {
  const bool lowered =
      meter.iOpert == kSell || meter.iOpert == kReopenAccount ||
      (meter.iOpert == kReplaceCard && meter.isInsert == 1 && meter.TradeTimes > 0);
  return meter.TradeTimes - (TakesCountedPurchases(meter.HeadID) && lowered ? 1 : 0);
}

float WholeQuantity(double value) { return static_cast<float>(FitRounded(value)); }

TEData ElectricityRecord(const TCardInfo& info, const TMeterInfo& meter) {
  auto rec = KeyedRecord<TEData>(info, meter);
  rec.OperMode = OperMode(meter);
  // A header written with the low bits alone would name another customer.
  Require(rec.OperMode == VORN_SALE || !TakesCountedPurchases(meter.HeadID) ||
              rec.UserNo < kCountedUserNumbers,
          VORN_BAD_USER_NO);
  rec.UserNo = ElectricityUserNo(meter.HeadID, rec.UserNo);
  rec.MetConst = meter.Met_Const;
  rec.CurrentLoad = meter.CurrentLoad;
  rec.AlertLevel2 = FitRounded(meter.AlertLevel2);
  rec.AlertLevel1 = FitRounded(meter.AlertLevel1);
  rec.Multiply = meter.Multiply;
  rec.TradeTimes = CountOnCard(meter);
  rec.BuyQty =
      WholeQuantity(TakesCountedPurchases(meter.HeadID) ? meter.LastBuyQty : meter.TotalDosage);
  rec.TotalDosage = FitRounded(meter.TotalDosage);
  rec.Surplus = FitSingle(meter.Surplus);
  return rec;
}

TWData WaterRecord(const TCardInfo& info, const TMeterInfo& meter) {
  auto rec = KeyedRecord<TWData>(info, meter);
  rec.Slot = meter.MetOrder;
  rec.WriteHeader = meter.iOpert == kSell && meter.TradeTimes > 1 ? VORN_SALE : VORN_OPENING;
  rec.AlertLevel2 = FitRounded(meter.AlertLevel2);
  rec.AlertLevel1 = FitRounded(meter.AlertLevel1);
  rec.TradeTimes = meter.TradeTimes;
  rec.Amount = rec.TotalDosage = WholeQuantity(meter.TotalDosage);
  rec.HoardQty = WholeQuantity(meter.HoardQty);

  rec.StepMode = StepModeOf(meter);
  rec.Price0 = FitSingle(meter.Price1);
  std::ranges::transform(StepPrices(meter), rec.Price, FitSingle);
  std::ranges::transform(StepAmounts(meter), rec.StepQty, FitSingle);
  rec.StepDateTime = meter.StepDateTime;
  rec.ParamVersion = meter.ParamVersion;
  rec.CardVersion = info.CardVersion;
  return rec;
}

TOData ThirdFamilyRecord(const TCardInfo& info, const TMeterInfo& meter) {
  auto rec = KeyedRecord<TOData>(info, meter);
  rec.Slot = meter.MetOrder;
  return rec;
}

RecordList MakeRecords(const TCardInfo& info) {
  for (const TMeterInfo& meter : info.Meters) {
    Require(InRange(meter.iOpert, kOpenAccount, kReopenAccount), kUnknownOperation);
  }
  RequireNoPurchaseAfter(info, kMetersPerCard);
  RequireUncutCard(info);
  RequireOwnFamilyUncut(CardMeters(info), CountUse::kWrite);
  RequireNoNegativeSale(CardMeters(info));

  RecordList list;
  for (const TMeterInfo& meter : CardMeters(info)) {
    switch (GroupOf(meter.HeadID)) {
      case kElectricity:
        list.electricity.Fill(meter, ElectricityRecord(info, meter));
        break;
      case kWater:
        PlaceOf(meter, list.water).Fill(meter, WaterRecord(info, meter));
        break;
      case kThirdFamily:
        PlaceOf(meter, list.third_family).Fill(meter, ThirdFamilyRecord(info, meter));
        break;
      default:
        RequireNoPurchase(meter);
    }
  }
  return list;
}

// Whether some record relies on the header that the card already has.
bool HasPlainSale(const RecordList& list) {
  return (list.electricity.meter != nullptr && list.electricity.rec.OperMode == VORN_SALE) ||
         std::ranges::any_of(list.water, [](const Place<TWData>& place) {
           return place.meter != nullptr && place.rec.WriteHeader == VORN_SALE;
         });
}

// It leaves the reader closed: the writes open the port themselves, and Windows lets a port be open
// only once.
void CheckCard(int32_t port, const TCardInfo& info, const RecordList& list) {
  const OpenedReader reader(port);
  const bool issued = std::ranges::any_of(CardMeters(info), [](const TMeterInfo& meter) {
    return meter.iOpert == kSell || meter.iOpert == kReopenAccount;
  });
  if (!issued) return;
  const int32_t area = AreaCode(info.SysCode);
  const TPubData pub = ReadHeader(area, FirstMeter(info).HeadID);
  if (!HasPlainSale(list)) return;
  const TEData* electricity = list.electricity.Address();
  const bool same_user = IsUserOf(info.CardID, pub.UserNo) ||
                         (electricity != nullptr && electricity->UserNo == pub.UserNo);
  // As a read compares them: a card that takes the sale must read as the same card afterwards.
  RequireCardOf(info, pub, same_user);
}

}  // namespace

int32_t VornWriteCard(int32_t port, const TCardInfo& info) {
  const int32_t first_type = FirstMeter(info).HeadID;
  const RecordList list = MakeRecords(info);
  CheckCard(port, info, list);
  if (info.NewArea > 0) {
    // A card that refused its code has one try fewer: the host must check its keys, not repeat.
    const int32_t stored = WriteNewAreaCode(port, first_type, info.NewArea);
    Require(stored == VORN_OK, stored == VORN_PASSWORD_NOT_CHANGED ? stored : kFailed);
  }
  const auto& [e, w, o] = list;
  return WriteUserData(port, e.Address(), w[0].Address(), w[1].Address(), w[2].Address(),
                       w[3].Address(), o[0].Address(), o[1].Address(), o[2].Address(),
                       o[3].Address(), o[4].Address(), o[5].Address());
}

}  // namespace vorn::control
