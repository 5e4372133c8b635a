#include "control/adapters/Sle4442.h"

#include <array>
#include <stdexcept>
#include <vector>

#include "common/Fields.h"
#include "common/KeyFile.h"
#include "common/Text.h"
#include "control/ContactReader.h"
#include "control/adapters/Helpers.h"
#include "platform/Clock.h"

namespace vorn::control {
namespace {

constexpr int32_t kNoCard = -2;
constexpr int32_t kNotWritable = -3;  // The security code was refused, or the clearing failed.
constexpr int32_t kUnreadableField = -4;
constexpr int32_t kNotEncodable = -5;
constexpr int32_t kOtherMeterType = -6;

constexpr uint16_t kSleMeterType = 140;

constexpr int16_t kCardSize = 256;
using Image = std::array<uint8_t, kCardSize>;
using Word = std::array<uint8_t, 4>;

// Its value is handled as a text of hexadecimal digits, so decimal digits come out packed.
struct Field {
  int16_t at;
  int16_t size;
};

// Written when an account is opened or its card replaced.
constexpr Field kAccountMark{48, 1};
constexpr Field kAccountSerial{50, 6};
constexpr Field kSysCode{56, 4};
constexpr Field kUserMark{60, 1};
constexpr Field kCardPrefix{64, 4};
constexpr Field kP1{70, 1};
constexpr Field kP2{71, 1};
constexpr Field kP4{102, 2};
constexpr Field kP3{104, 2};
constexpr Field kCardNumber{128, 4};
constexpr Field kAccountArea{48, 96};

// Written every time. Quantities are in the meter's pulses.
constexpr Field kPurchase{80, 4};
constexpr Field kPurchaseCopy{84, 4};
constexpr Field kTimeStamp{88, 4};
constexpr Field kTotal{96, 4};
constexpr Field kOpeningFlag{108, 1};
constexpr Field kSaleFlag{114, 1};

class CardInReader {
 public:
  explicit CardInReader(int32_t port_index) : reader_(port_index) {
    Require(reader_.IsOpen(), kFailed);
    Require(Mwic_chk_4442(reader_.handle()) >= 0, kNoCard);
  }

  std::string ReadSleField(Field field) const {
    Bytes bytes(field.size);
    Require(Mwic_srd_4442(reader_.handle(), field.at, field.size, bytes.data()) >= 0,
            kUnreadableField);
    std::string text(2 * bytes.size(), '\0');
    Require(Mwic_hex_asc(bytes.data(), text.data(), field.size) == 0, kUnreadableField);
    return text;
  }

  Image ReadImage() const {
    Image image;
    image.fill(0xFF);
    const int32_t answer = Mwic_srd_4442(reader_.handle(), 0, kCardSize, image.data());
    Require(answer >= 0, answer);
    return image;
  }

  // It holds until the reader is closed. The third wrong code locks a card for good.
  void PresentSecurityCode(const std::array<uint8_t, 3>& code) const {
    Require(Mwic_csc_4442(reader_.handle(), 3, code.data()) >= 0, kNotWritable);
  }

  void ClearSleArea() const {
    const std::array<uint8_t, kAccountArea.size> zeros{};
    Require(Mwic_swr_4442(reader_.handle(), kAccountArea.at, kAccountArea.size, zeros.data()) == 0,
            kNotWritable);
  }

  void WriteImage(const Image& image) const {
    RequireZero(Mwic_swr_4442(reader_.handle(), 0, kCardSize, image.data()));
    Require(ReadImage() == image, kFailed);
  }

 private:
  ContactReader reader_;
};

// The fields that a write changes, encoded before the card is touched.
class Changes {
 public:
  void SetSleField(Field field, std::string_view text) {
    Bytes bytes(field.size);
    const std::string digits = PadZeroLeft(2 * bytes.size(), Trim(text));
    Require(digits.size() == 2 * bytes.size() &&
                Mwic_asc_hex(digits.c_str(), bytes.data(), field.size) >= 0,
            kNotEncodable);
    fields_.emplace_back(field.at, bytes);
  }

  void SetDecimal(Field field, int64_t value) {
    Require(value >= 0, kNotEncodable);
    SetSleField(field, std::to_string(value));
  }

  void SetByte(Field field, int32_t value) {
    Require(std::in_range<uint8_t>(value), kNotEncodable);
    fields_.emplace_back(field.at, Bytes{LowByte(value)});
  }

  void ApplyTo(Image& image) const {
    for (const auto& [at, bytes] : fields_) CopyBytes(bytes, image, at);
  }

 private:
  std::vector<std::pair<size_t, Bytes>> fields_;
};

// A code of four digits is stored one digit a byte; any other text as it stands. The read takes the
// bytes for four digits, so a number of three digits would come back as another.
std::string DigitsToBytes(std::string_view text) {
  const std::string_view code = Substring(text, 0, 4);
  if (code.size() < 4 || !IsDigits(code)) {
    Require(!IsDigits(Trim(text)) || Trim(text).size() <= 2, kNotEncodable);
    return std::string(text);
  }
  Require(Trim(text) == code, kNotEncodable);
  std::string digits;
  for (const char digit : code) digits += {'0', digit};
  return digits;
}

std::string BytesToDigits(std::string_view text) {
  int64_t value = 0;
  for (size_t at = 0; at < text.size(); at += 2) value = value * 10 + ToInt32(text.substr(at, 2));
  return PadZeroLeft(4, value);
}

Word WordOf(int64_t value) {
  constexpr Be32 kWhole{0};
  Require(kWhole.Fits(value), kNotEncodable);
  Word word{};
  kWhole.Put(word, value);
  return word;
}

Word SleTimeStamp() {
  const platform::CivilTime now = platform::LocalTime();
  return WordOf(now.minute * 100 + now.second);
}

Word ScrambleAmount(int64_t amount, const Word& time_stamp, const Word& constant) {
  Word word = WordOf(amount);
  for (size_t i = 0; i < word.size(); ++i) word[i] ^= LowByte(time_stamp[i] ^ constant[i]);
  return word;
}

// Without a meter constant, any quantity would go on the card as nothing.
int64_t Pulses(const TMeterInfo& meter, double quantity) {
  const double pulses = meter.Met_Const * quantity;
  Require((meter.Met_Const > 0 || quantity == 0) && IsRoundable(pulses), kNotEncodable);
  return Round(pulses);
}

void SetSale(Changes& changes, const TMeterInfo& meter, const Word& scramble_constant) {
  const Word time_stamp = SleTimeStamp();
  const Word purchase =
      ScrambleAmount(Pulses(meter, meter.LastBuyQty), time_stamp, scramble_constant);
  changes.SetSleField(kPurchase, ToHex(purchase));
  changes.SetSleField(kPurchaseCopy, ToHex(purchase));
  changes.SetSleField(kTimeStamp, ToHex(time_stamp));
  changes.SetDecimal(kTotal, Pulses(meter, meter.TotalDosage));
  const bool opening = meter.iOpert == kOpenAccount || meter.iOpert == kReopenAccount;
  changes.SetByte(kOpeningFlag, opening ? 0xFF : 0);
  changes.SetByte(kSaleFlag, opening ? 0 : 0xFF);
}

// For a field of the identity, which its read takes for decimal digits: hexadecimal letters would
// go on the card, and leave it unreadable.
void RequireDecimal(std::string_view text) {
  Require(Trim(text).empty() || IsDigits(Trim(text)), kDataError);
}

// A CardID is PPPP-00NNNNNNNN: a prefix, and a number of which the card has room for eight digits.
void SetAccount(Changes& changes, const TCardInfo& info, const TMeterInfo& meter) {
  changes.SetByte(kAccountMark, 1);
  changes.SetDecimal(kAccountSerial, 1);
  changes.SetSleField(kSysCode, DigitsToBytes(info.SysCode));
  RequireDecimal(info.SysCode);
  changes.SetByte(kUserMark, 1);
  // Without one, the card would be no account.
  Require(!Trim(info.CardID).empty(), kDataError);
  changes.SetSleField(kCardPrefix, DigitsToBytes(Substring(info.CardID, 0, 4)));
  RequireDecimal(Substring(info.CardID, 0, 4));
  changes.SetByte(kP1, meter.P1);
  changes.SetByte(kP2, meter.P2);
  changes.SetDecimal(kP4, meter.P4);
  changes.SetDecimal(kP3, meter.P3);
  Require(AllBytesAre(AsBytes(Substring(info.CardID, 5, 2)), '0'), kNotEncodable);
  changes.SetSleField(kCardNumber, Substring(info.CardID, 7));
  RequireDecimal(Substring(info.CardID, 7));
}

void SleWriteImage(int32_t port, const TCardInfo& info, const TMeterInfo& meter) {
  const KeyFile keys("Cardix");
  const auto security_code = keys.ReadBytes<3>("SecurityCode");
  const bool writes_account = meter.iOpert != kSell;
  Changes changes;
  SetSale(changes, meter, keys.ReadBytes<4>("ScrambleConstant"));
  RequireNoNegativeSale(meter);
  if (writes_account) SetAccount(changes, info, meter);

  const CardInReader card(port);
  Image image = card.ReadImage();
  changes.ApplyTo(image);
  card.PresentSecurityCode(security_code);
  if (writes_account) card.ClearSleArea();
  card.WriteImage(image);
}

TMeterInfo& ServedMeter(TCardInfo& info) {
  TMeterInfo& meter = FirstMeter(info);
  Require(meter.HeadID == kSleMeterType, kOtherMeterType);
  RequireUncut(meter);
  return meter;
}

}  // namespace

int32_t Sle4442ReadCardID(int32_t port, TCardInfo& info) {
  const CardInReader card(port);
  info.SysCode = BytesToDigits(card.ReadSleField(kSysCode));
  const std::string prefix = BytesToDigits(card.ReadSleField(kCardPrefix));
  info.CardID = prefix + '-' + PadZeroLeft(10, ToInt64(card.ReadSleField(kCardNumber)));
  return kDone;
}

int32_t Sle4442ReadCard(int32_t port, TCardInfo& info) {
  TMeterInfo& meter = ServedMeter(info);
  const std::string pulses = CardInReader(port).ReadSleField(kTotal);
  Require(IsDigits(pulses), kUnreadableField);
  if (meter.Met_Const == 0) throw std::invalid_argument("The meter constant is 0");
  const int32_t whole_units = ToInt32(pulses) / meter.Met_Const;
  meter.TotalDosage = whole_units;
  meter.Runstats = kNothingToReport;
  return kDone;
}

int32_t Sle4442WriteCard(int32_t port, TCardInfo& info) {
  const TMeterInfo& meter = ServedMeter(info);
  Require(InRange(meter.iOpert, kOpenAccount, kReopenAccount), kUnknownOperation);
  RequireNoPurchaseAfter(info, 1);
  return Guarded(kFailed, [&] {
    SleWriteImage(port, info, meter);
    return kDone;
  });
}

}  // namespace vorn::control
