#include "control/adapters/Oth.h"

#include <algorithm>

#include "common/Text.h"
#include "control/adapters/FunctionValues.h"
#include "control/adapters/Helpers.h"
#include "control/adapters/OthRecord.h"
#include "platform/CodePage.h"

namespace vorn::control {
namespace {

constexpr int32_t kUnknownMaker = -16;

std::string EightDigits(const OthCardRecord& record) {
  return FormatDigits(8, ParseInt64(UpToZero(record.CardNo)).value_or(0));
}

std::string TypeAndNumber(const OthCardRecord& record) {
  return FormatCardId(record.CardType, ToInt64(UpToZero(record.CardNo)));
}

std::string TenCharacters(const OthCardRecord& record) {
  return platform::FromGbk(Substring(UpToZero(record.CardNo), 0, 10));
}

struct Maker {
  int32_t code;
  uint8_t vendor_id;
  std::string (*card_id)(const OthCardRecord&);
  bool checks_owner;
};

// VendorID 14 is only detected here; another library serves it.
constexpr Maker kMakers[] = {
    {76, 15, EightDigits, true},   {81, 20, EightDigits, false}, {86, 17, TypeAndNumber, true},
    {89, 18, TenCharacters, true}, {91, 14, EightDigits, false},
};

const Maker& FindMaker(auto Maker::*field, int32_t wanted) {
  const Maker* maker = std::ranges::find(kMakers, wanted, field);
  Require(maker != std::end(kMakers), kUnknownMaker);
  return *maker;
}

const Maker& MakerOf(const TCardInfo& info) { return FindMaker(&Maker::vendor_id, info.VendorID); }

void TakeIdentity(const OthCardRecord& record, const Maker& maker, TCardInfo& info) {
  info.CardID = maker.card_id(record);
  info.SysCode = std::to_string(record.SysCode);
}

bool HasLaterRecharge(const TCardInfo& info) {
  return std::ranges::any_of(CardMeters(info), [](const TMeterInfo& meter) {
    return meter.iOpert == kSell && meter.TradeTimes > 1;
  });
}

// The request has to name the card in the form in which an identity read gives it.
void RequireOwner(int32_t port, const TCardInfo& info) {
  TCardInfo card;
  card.VendorID = info.VendorID;
  Require(OthReadCardID(port, card) == kDone && card.CardID == info.CardID, kOtherCard);
}

int32_t WriteCard(int32_t port, const TCardInfo& info,
                  void (*fill)(OthCardRecord&, const TCardInfo&)) {
  const Maker& maker = MakerOf(info);
  RequireUncut(CardMeters(info));
  RequireNoNegativeSale(CardMeters(info));
  RequireBlockForEveryPurchase(info);
  if (maker.checks_owner && HasLaterRecharge(info)) RequireOwner(port, info);
  OthCardRecord record = InitOthRecord(maker.code);
  fill(record, info);
  return Write_Oth_Card(&record, kOthReader, kOthPort);
}

int32_t ReadRecord(const TCardInfo& info, OthCardRecord& record) {
  OthRecordFromInfo(record, info);
  return Read_Oth_Card(&record, kOthReader, kOthPort);
}

int32_t WriteFunction(const TfuncCard& card, const FunctionValues& values) {
  FunctionTexts texts = values.Texts();
  return Write_Oth_Func_Card(card.CardFunc, &texts, kOthReader, kOthPort);
}

// The one parameter of each function that VendorID 17 has.
int32_t Vendor17Parameter(const TfuncCard& card) {
  switch (card.CardFunc) {
    case kClearCard:
    case kValveCard:
      return card.times;
    case kMeterNumberCard:
      return card.WaterNo - 1;
    case kLimitsCard:
      return 128;
    case kRecycleCard:
      return 0;
    default:
      throw Refusal(kFailed);
  }
}

}  // namespace

int32_t OthDetectCardID(TCardInfo& info) {
  OthCardRecord record = InitOthRecord(0);
  const int32_t answer = Read_Oth_CardID(&record, kOthReader, kOthPort);
  if (answer != 0) return AsFailure(answer);
  const Maker& maker = FindMaker(&Maker::code, record.MakerCode);
  TakeIdentity(record, maker, info);
  info.VendorID = maker.vendor_id;
  return kDone;
}

int32_t OthReadCardID(int32_t /*port*/, TCardInfo& info) {
  const Maker& maker = MakerOf(info);
  OthCardRecord record = InitOthRecord(maker.code);
  const int32_t answer = Read_Oth_Card(&record, kOthReader, kOthPort);
  if (answer != 0) return AsFailure(answer);
  TakeIdentity(record, maker, info);
  return kDone;
}

int32_t OthReadCard(int32_t /*port*/, TCardInfo& info) {
  OthCardRecord record = InitOthRecord(MakerOf(info).code);
  RequireZero(ReadRecord(info, record));
  OthRecordToInfo(record, info);
  return kDone;
}

int32_t Oth17ReadCard(int32_t /*port*/, TCardInfo& info) {
  OthCardRecord record = InitOthRecord(MakerOf(info).code);
  const int32_t answer = ReadRecord(info, record);
  if (answer != 0) return AsFailure(answer);
  Oth17RecordToInfo(record, info);
  return kDone;
}

int32_t OthWriteCard(int32_t port, TCardInfo& info) {
  RequireWholeUnitsForEveryPurchase(info);
  return WriteCard(port, info, OthRecordFromInfo);
}

int32_t Oth17WriteCard(int32_t port, TCardInfo& info) {
  return WriteCard(port, info, Oth17RecordFromInfo);
}

int32_t OthWriteFuncCard(int32_t /*port*/, const TfuncCard& card, std::string& /*data_text*/) {
  return WriteFunction(card, FunctionValues(card));
}

int32_t Oth17WriteFuncCard(int32_t /*port*/, const TfuncCard& card, std::string& /*data_text*/) {
  FunctionValues values;
  values.Set(0, card.SysCode);
  for (const size_t place : {1, 2, 4}) values.Set(place, "0");
  values.Set(3, std::to_string(Vendor17Parameter(card)));
  return Guarded(kFailed, [&] { return WriteFunction(card, values); });
}

}  // namespace vorn::control
