// Types 250 and 251: water, sold one meter a call.
#include "outside/HY_InterFace.h"

#include <cstdlib>
#include <vector>

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/cards/makers/Makers.h"
#include "cardlib/reader/Settings.h"

namespace vorn::cardlib {
namespace {

// The digits of a card number above these are the utility's prefix.
constexpr int64_t kUserNoSpan = 10'000'000'000;

struct Sale {
  const TWData& rec;
  int64_t card_no;
  int32_t hoard_qty;
};

std::vector<Sale> SalesOf(const RecordList& records) {
  const int64_t prefix = ReadCardNoPrefix();
  std::vector<Sale> sales;
  for (const TWData* rec : records.water) {
    if (rec == nullptr) continue;
    if (FiniteOrRefuse(rec->Amount, VORN_BAD_AMOUNT) <= 0 && rec->WriteHeader == 0) continue;
    RequireInRange(rec->UserNo, 1, kUserNoSpan - 1, VORN_BAD_USER_NO);
    Require(prefix <= INT64_MAX - rec->UserNo, VORN_BAD_USER_NO);
    sales.push_back({*rec, prefix + rec->UserNo, RoundToInt32(rec->HoardQty, VORN_BAD_AMOUNT)});
  }
  return sales;
}

}  // namespace

bool IdentifyHyCard(int32_t port, TPubData& pub) {
  constexpr int32_t kCardType = 101;
  int32_t area_code = 0;
  int64_t card_no = 0;
  if (HY_Read_Card_ID(&area_code, &card_no, port, HyReaderCode()) != 0) return false;
  pub.MeterType = 250;
  pub.CardType = kCardType;
  pub.UserNo = std::abs(card_no % kUserNoSpan);
  return true;
}

void ReadW250(TUserCard& /*card*/, int32_t port, TWData& rec) {
  double surplus = 0;
  double used = 0;
  RequireZero(HY_Read_W_Card(rec.Slot, &surplus, &used, port, HyReaderCode()));
  rec.Surplus = ToSingle(surplus);
  rec.UsedQty = ToSingle(used);
}

void WriteW250List(int32_t port, const RecordList& records) {
  const std::vector<Sale> sales = SalesOf(records);
  Require(!sales.empty(), VORN_TRANSFER_FAILED);
  RequireOnly<TWData>(records, 250, 251);
  const int32_t reader_code = HyReaderCode();
  for (const auto& [rec, card_no, hoard_qty] : sales) {
    RequireZero(HY_Write_W_Card(rec.AreaCode, card_no, rec.WriteHeader, rec.MeterType, rec.Slot,
                                rec.TradeTimes, rec.Amount, rec.AlertLevel2, hoard_qty, port,
                                reader_code));
  }
}

}  // namespace vorn::cardlib
