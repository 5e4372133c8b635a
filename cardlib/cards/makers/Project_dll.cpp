// Types 175 (electricity) and 224 (water), whose library describes a card in a text.
#include "outside/Project_dll.h"

#include <string>
#include <string_view>

#include "cardlib/cards/makers/Adapter.h"
#include "cardlib/cards/makers/Makers.h"
#include "common/Text.h"
#include "platform/CodePage.h"
#include "platform/ForeignText.h"

namespace vorn::cardlib {
namespace {

constexpr int32_t kFirstMeter = 1;

std::string Describe(int32_t port, int32_t slot) {
  constexpr size_t kLongestText = 1024;
  return platform::FromGbk(
      platform::CopyForeignText(Project_OPEN_COMMPORT(port, slot), kLongestText));
}

std::string DescribeOrNothing(int32_t port, int32_t slot) {
  try {
    return Describe(port, slot);
  } catch (...) {
    return {};
  }
}

bool HoldsPurchase(std::string_view text) {
  return Contains(text, "开户卡") || Contains(text, "充值卡");
}

bool IsUserCard(std::string_view text) { return HoldsPurchase(text) || Contains(text, "查询卡"); }

std::string_view AfterSlash(std::string_view text) {
  const size_t slash = text.find('/');
  return slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
}

int32_t UserNoIn(std::string_view text) {
  const std::string_view rest = AfterSlash(text);
  const size_t slash = rest.find('/');
  return slash == std::string_view::npos ? 0 : ParseInt32(rest.substr(0, slash)).value_or(0);
}

int32_t ReadTradeTimes(int32_t port, int32_t slot, int32_t no_meter_data) {
  const std::string text = Describe(port, slot);
  Require(!Contains(text, "表号错误"), VORN_BAD_SLOT);
  Require(!Contains(text, "读取失败"), VORN_PROJECT_READ_FAILED);
  Require(IsUserCard(text), VORN_CARD_NOT_RECOGNISED);
  Require(!HoldsPurchase(text), no_meter_data);
  const int32_t count = ParseInt32(AfterSlash(AfterSlash(text))).value_or(1);
  return count > 0 ? count - 1 : count;
}

// BUY_COMMPORT has no port of its own.
void OpenPort(int32_t port) { DescribeOrNothing(port, kFirstMeter); }

int32_t Sell(const std::string& user_no, int32_t slot, int32_t trade_times, double quantity) {
  const int32_t sold = Project_BUY_COMMPORT(user_no.c_str(), slot, trade_times % 255, quantity);
  return LowByte(sold) != 0 ? VORN_OK : VORN_PROJECT_SALE_REFUSED;
}

}  // namespace

bool IdentifyProjectCard(int32_t port, TPubData& pub) {
  constexpr int32_t kCardType = 202;
  bool of_no_user = false;
  for (const int32_t slot : {1, 2}) {
    const std::string text = DescribeOrNothing(port, slot);
    if (IsUserCard(text)) {
      pub.CardType = kCardType;
      pub.UserNo = UserNoIn(text);
      return true;
    }
    of_no_user |= Contains(text, "非用户");
  }
  Require(!of_no_user, VORN_TRANSFER_FAILED);
  return false;
}

void ReadE175(TUserCard& /*card*/, int32_t port, TEData& rec) {
  rec.TradeTimes = ReadTradeTimes(port, kFirstMeter, VORN_E_NO_METER_DATA);
}

void ReadW224(TUserCard& /*card*/, int32_t port, TWData& rec) {
  rec.TradeTimes = ReadTradeTimes(port, rec.Slot, VORN_NO_METER_DATA);
}

void WriteE175List(int32_t port, const RecordList& records) {
  RequireOnly<TEData>(records, 175, 175);
  const TEData& rec = *records.electric;
  Require(rec.UserNo > 0, VORN_BAD_USER_NO);
  FiniteOrRefuse(rec.BuyQty, VORN_BAD_QUANTITY);
  OpenPort(port);
  RequireZero(Sell(std::to_string(rec.UserNo), kFirstMeter, rec.TradeTimes, rec.BuyQty));
}

void WriteW224List(int32_t port, const RecordList& records) {
  Require(records.HasWater(), VORN_BAD_SLOT);
  RequireNoFourthWater(records);
  RequireOnly<TWData>(records, 224, 224);
  for (const TWData* rec : records.water) {
    if (rec == nullptr) continue;
    Require(rec->UserNo > 0, VORN_BAD_USER_NO);
    FiniteOrRefuse(rec->Amount, VORN_BAD_AMOUNT);
  }

  OpenPort(port);
  for (const TWData* rec : records.water) {
    if (rec == nullptr) continue;
    RequireZero(Guarded(VORN_TRANSFER_FAILED, [rec] {
      return Sell(PadZeroLeft(4, rec->UserNo), rec->Slot, rec->TradeTimes, rec->Amount);
    }));
  }
}

}  // namespace vorn::cardlib
