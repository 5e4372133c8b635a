// Types 101 and 111: electricity on an AT24C02.
#include <algorithm>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Electric.h"
#include "cardlib/cards/formats/Formats.h"
#include "cardlib/reader/Passwords.h"

namespace vorn::cardlib {
namespace {

constexpr int32_t kLength = 64;

// Bytes 0 to 6, enciphered with the purchase count so that a sale can be taken only once.
constexpr Le24 kPlainUserNo{0};
constexpr Le16 kPlainMetConst{3};
constexpr Le16 kPlainBuyQty{5};

constexpr Le16 kMetConst{19};
constexpr Le16 kAlertLevel1{21};
constexpr Le16 kAlertLevel2{23};
constexpr Le16 kCurrentLoad{25};
constexpr Le24 kParamQty1{27};

// Written back by the meter.
constexpr Le16 kUsedQty{27};
constexpr U8 kStatusBits{48};
constexpr U8 kTradeTimes{49};
constexpr Le24 kTotalDosage{50};
constexpr U8 kReturnByte0{53};
constexpr Le16 kSurplus{54};
constexpr size_t kReturnArea = 56;

void EncodeE101(const TEData& rec, int32_t card_units, ByteSpan image) {
  CipherBlock plain{};
  kPlainUserNo.Put(plain, rec.UserNo);
  kPlainMetConst.Put(plain, rec.MetConst);
  kPlainBuyQty.Put(plain, card_units);
  CopyBytes(ShiftRegisterEncipher(plain, LowByte(rec.TradeTimes), CardKeys::Load()), image);

  at24c02::kHeader.Put(image, HeaderOf(rec));
  kMetConst.Put(image, rec.MetConst);
  kAlertLevel1.Put(image, rec.AlertLevel1);
  kAlertLevel2.Put(image, rec.AlertLevel2);
  kCurrentLoad.Put(image, rec.CurrentLoad);
  PutOrRefuse(kParamQty1, image, rec.ParamQty1, VORN_BAD_QUANTITY);
  at24c02::kUserCardMark.Put(image);
  std::ranges::fill(image.subspan(kStatusBits.at), 0);
}

int32_t DecodeE101(TEData& rec, ByteView image, int32_t trade_times, const CardKeys& keys) {
  const CipherBlock plain = ShiftRegisterDecipher(image, LowByte(trade_times), keys);
  if (kPlainUserNo.Get(plain) != rec.UserNo) return VORN_CIPHER_USER_DIFFERS;
  rec.MetConst = kMetConst.Get(image);
  if (kPlainMetConst.Get(plain) != rec.MetConst) return VORN_CIPHER_CONSTANT_DIFFERS;

  const int32_t ratio = RatioOf(rec);
  // The sale is given back in the units of the card, as the block holds it.
  rec.BuyQty = InUnits(kPlainBuyQty.Get(plain));
  rec.UsedQty = InUnits(ToHostUnits(kUsedQty.Get(image), ratio));
  rec.StatusBits = kStatusBits.Get(image);
  if (InRange(kTradeTimes.Get(image), 1, kMaxTradeTimes)) rec.TradeTimes = kTradeTimes.Get(image);
  rec.TotalDosage = ToHostUnits(kTotalDosage.Get(image), ratio);
  rec.ReturnByte0 = kReturnByte0.Get(image);
  rec.Surplus = InUnits(ToHostUnits(kSurplus.Get(image), ratio));
  DecodeReturnMaxima(image, kReturnArea, rec);
  return VORN_OK;
}

}  // namespace

void ReadE101(TUserCard& card, int32_t port, TEData& rec) {
  RequireInRange(rec.TradeTimes, 1, kMaxTradeTimes, VORN_BAD_TRADE_TIMES);
  const CardKeys keys = CardKeys::Load();
  const CardImage image = card.Read(port, 0, kLength, CardKind::kAt24c02);
  RequireOwner(at24c02::kHeader.Get(image), rec);

  // A block that opens with the previous count has not been through the meter yet.
  const int32_t trade_times = rec.TradeTimes;
  Require(DecodeE101(rec, image, trade_times - 1, keys) != VORN_OK, VORN_E_NO_METER_DATA);
  RequireZero(DecodeE101(rec, image, trade_times, keys));
}

void WriteE101(TUserCard& card, int32_t /*port*/, const TEData& rec) {
  RequireInRange(rec.TradeTimes, 0, kMaxTradeTimes, VORN_BAD_TRADE_TIMES);
  const int32_t card_units = ToCardUnits(rec.BuyQty, SaleRatioOf(rec));
  Require(kPlainBuyQty.Fits(card_units), VORN_BAD_QUANTITY);
  RequireKeysFit(rec, Le24::kMax, U8::kMax);
  RequireInRange(rec.MetConst, 1, Le16::kMax, VORN_BAD_METER_CONSTANT);
  RequireLimitsFit(rec, Le16::kMax);
  EncodeE101(rec, card_units, card.Claim(0, kLength));
}

}  // namespace vorn::cardlib
