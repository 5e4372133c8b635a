// Type 170: electricity, in a record that the library fills from the card and writes back.
#include "outside/YHMeter.h"

#include <algorithm>
#include <iterator>

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/cards/makers/Makers.h"
#include "cardlib/reader/CardKeys.h"
#include "common/Text.h"
#include "platform/Clock.h"

namespace vorn::cardlib {
namespace {

constexpr size_t kDigits = 6;
constexpr int32_t kMaxNumber = 999'999;

// By OperMode.
constexpr uint8_t kCardKinds[] = {kYhSaleCard, kYhOpeningCard, kYhReissuedCard};
constexpr uint8_t kOperations[] = {2, 1, 3};

YhCardRecord RecordFor(int32_t port) {
  YhCardRecord record{};
  record.Port = port;
  record.Baud = kYhBaud;
  return record;
}

YhCardRecord ReadOwnCard(int32_t port, const TEData& rec) {
  YhCardRecord record = RecordFor(port);
  RequireZero(Yh_Read_Card(&record));
  Require(ParseInt64(UpToZero(record.UserNo)) == rec.UserNo, VORN_OTHER_USER);
  return record;
}

YhCardRecord ReadAnyCard(int32_t port) {
  const auto opening_bytes = CardKeys::Load().yh_opening_bytes;
  YhCardRecord record = RecordFor(port);
  if (Yh_Read_Card(&record) != 0) CopyBytes(opening_bytes, record.OpeningBytes);
  return record;
}

int32_t StatusBits(const YhCardRecord& record) {
  constexpr int kIndicatorOfBit[] = {0, 1, 2, 3, 6, 7};
  int32_t bits = 0;
  for (size_t bit = 0; bit < std::size(kIndicatorOfBit); ++bit) {
    const int at = kIndicatorOfBit[bit];
    if (record.Indicators[at] == 1 << at) bits |= 1 << bit;
  }
  return bits;
}

void PutLastDigits(std::span<char> field, uint32_t number) {
  std::ranges::copy(PadZeroLeft(kDigits, number % (kMaxNumber + 1)), field.begin());
}

void PutNow(YhCardRecord& record) {
  const platform::CivilTime now = platform::LocalTime();
  PutLastDigits(record.Date, (now.year * 100 + now.month) * 100 + now.day);
  PutLastDigits(record.Time, (now.hour * 100 + now.minute) * 100 + now.second);
}

}  // namespace

bool IdentifyYhCard(int32_t port, TPubData& pub) {
  YhCardRecord record = RecordFor(port);
  if (Yh_Read_Card(&record) != 0) return false;
  Require(std::ranges::count(kCardKinds, record.Kind) > 0, VORN_CARD_NOT_RECOGNISED);
  constexpr int32_t kCardTypeOfVariant[] = {100, 200, 201};
  pub.CardType = kCardTypeOfVariant[std::min<size_t>(record.Variant, 2)];
  pub.UserNo = ParseInt32(UpToZero(record.UserNo)).value_or(0);
  return true;
}

void ReadE170(TUserCard& /*card*/, int32_t port, TEData& rec) {
  const YhCardRecord record = ReadOwnCard(port, rec);
  if (rec.Multiply == 0) rec.Multiply = 1;
  rec.AreaCode = ParseInt32(UpToZero(record.AreaCode)).value_or(0);
  rec.MetConst = record.MetConst;
  rec.BuyQty = InUnits(ToHostUnits(record.BuyQty, rec.Multiply));
  rec.TradeTimes = record.TradeTimes;
  rec.CurrentLoad = record.CurrentLoad;
  rec.HoardQty = record.HoardQty;
  rec.AlertLevel2 = record.AlertLevel2;

  Require(record.HasMeterData != 0, VORN_E_NO_METER_DATA);
  rec.UsedQty = InUnits(ToHostUnits(record.UsedQty, rec.Multiply));
  rec.TotalDosage = ToHostUnits(record.TotalDosage, rec.Multiply);
  rec.Surplus = InUnits(ToHostUnits(record.Surplus, rec.Multiply));
  rec.ReturnWord1 = record.ReturnWord;
  rec.StatusBits = StatusBits(record);
}

void WriteE170List(int32_t port, const RecordList& records) {
  RequireOnly<TEData>(records, 170, 170);
  const TEData& rec = *records.electric;
  RequireInRange(rec.UserNo, 1, kMaxNumber, VORN_BAD_USER_NO);
  RequireInRange(rec.AreaCode, 1, kMaxNumber, VORN_BAD_AREA_CODE);
  Require(rec.Multiply >= 0, VORN_BAD_MULTIPLY);
  const int32_t quantity = RoundToInt32(rec.BuyQty, VORN_BAD_QUANTITY) / std::max(rec.Multiply, 1);

  YhCardRecord record = rec.OperMode == VORN_SALE ? ReadOwnCard(port, rec) : ReadAnyCard(port);
  record.Variant = 0;
  if (InRange(rec.OperMode, VORN_SALE, VORN_REISSUE)) {
    record.Kind = kCardKinds[rec.OperMode];
    record.Operation = kOperations[rec.OperMode];
  }
  if (InRange(rec.MeterMode, 0, 2)) record.MeterMode = LowByte(rec.MeterMode);
  record.MetConst = rec.MetConst;
  record.AlertLevel2 = rec.AlertLevel2;
  record.HoardQty = rec.HoardQty;
  record.BuyQty = quantity;
  record.Cleared = 0;
  record.CurrentLoad = rec.CurrentLoad;
  record.TradeTimes = static_cast<int32_t>(int64_t{rec.TradeTimes} + 1);
  PutLastDigits(record.UserNo, Narrow<uint32_t>(rec.UserNo));
  PutLastDigits(record.MeterNo, static_cast<uint32_t>(rec.MeterNo));
  PutLastDigits(record.AreaCode, rec.AreaCode);
  PutNow(record);
  std::ranges::copy(kYhFixedDigits, record.FixedDigits);
  RequireZero(Yh_Write_Card(&record));
}

}  // namespace vorn::cardlib
