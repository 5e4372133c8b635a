// What the engine puts on each kind of card.
#include <algorithm>
#include <charconv>

#include "common/Numbers.h"
#include "common/Text.h"
#include "platform/CodePage.h"
#include "platform/EventLog.h"
#include "touchcard/CardText.h"
#include "touchcard/MultiKey.h"
#include "touchcard/TMCard.h"

namespace vorn::touchcard {
namespace {

constexpr int32_t kLargestAmount = 99999;
constexpr char kManager[] = "Manager ";
constexpr char kNoSystem[] = "00000000";
constexpr char kReissuedRecord[] = "E0";
// What a sale that the card does not hold answers; the other writers answer kWriteError.
constexpr std::string_view kSaleNotWritten = "写数据时出错";

// The library runs unattended, so what it has to tell the operator goes to the event log.
void Message(std::string_view text) { platform::LogEvent("Tessmeter", text); }

void DemandAloud(bool condition, std::string_view text) {
  if (!condition) Message(text);
  Demand(condition, text);
}

// Only the event log tells of this kind of refusal.
void DemandInLog(bool condition, std::string_view text) {
  if (!condition) Message(text);
  Demand(condition, "");
}

std::string PadRecord48(std::string_view record) { return PadTo(kRecordSize, record); }

bool IsType(std::string_view meter_type, std::string_view letter) {
  return ToUpper(meter_type) == letter;
}

// These meters count battery alarms in tens, and want the battery field before the amount.
bool IsTypeCOrH(std::string_view meter_type) {
  return IsType(meter_type, "C") || IsType(meter_type, "H");
}

// The number with which a text begins, or 0.
double LeadingNumber(std::string_view text) {
  text = Trim(text);
  if (text.starts_with('+')) text.remove_prefix(1);
  double value = 0;
  std::from_chars(text.data(), text.data() + text.size(), value);
  return value;
}

void CheckAmount(int32_t amount) {
  DemandInLog(amount <= kLargestAmount, "预购水量数据过大,必须小于99999.");
  Demand(amount >= 0, kWriteError);
}

void CheckAlarm(std::string_view meter_type, std::string_view calibre, double alarm) {
  const auto up_to = [&](int most, std::string_view text) {
    DemandAloud(alarm >= 1 && alarm <= most, text);
  };
  if (IsType(meter_type, "H")) return up_to(99, "H型表，报警水量只能为1-99升");
  if (!IsType(meter_type, "C")) return up_to(999, "报警水量只能为1-999吨");
  if (calibre != "40" && calibre != "50") return up_to(9, "C型表，报警水量只能为1-9吨");
  up_to(999, "Φ40、Φ50型水表表，报警水量只能为1-999吨");
}

Opening CheckedOpening(std::string_view meter_type, std::string_view calibre,
                       std::string_view alarm, std::string_view prepurchase,
                       std::string_view overdraft) {
  if (!alarm.empty()) CheckAlarm(meter_type, calibre, LeadingNumber(alarm));
  Demand(LeadingNumber(prepurchase) >= 0 && LeadingNumber(overdraft) >= 0, kWriteError);
  Opening opening{ToCardText(alarm), ToCardText(prepurchase), ToCardText(overdraft)};
  if (IsType(meter_type, "H") && alarm.size() == 1) opening.alarm = '0' + opening.alarm;
  return opening;
}

std::string CheckedBatteryField(std::string_view meter_type, int count, bool closes) {
  if (IsTypeCOrH(meter_type)) {
    DemandAloud(InRange(count, 10, 90) && count % 10 == 0, "允许电池报警次数不在10-90之间");
  } else {
    DemandAloud(InRange(count, 1, 999), "允许电池报警次数不在1-999之间");
  }
  return BatteryField(count, closes);
}

// The same record on either device.
Order PlainOrder(std::string_view record, const std::optional<std::string>& identifier,
                 const std::optional<std::string>& card_code) {
  return {Content{identifier, PadRecord48(record)}, Content{card_code, PadRecord48(record)}};
}

}  // namespace

bool TMCard::写开户卡(std::string_view 水表类型, std::string_view 水表口径,
                      std::string_view 水表帐号, std::string_view 报警水量,
                      std::string_view 预购水量, std::string_view 透支用水量) {
  return Attempt([&] {
    DemandAloud(!水表帐号.empty(), "水表帐号不能为空");
    DemandAloud(platform::ToUtf16(水表帐号).size() == kIdentifierSize, "水表帐号不是8位");
    const Opening opening = CheckedOpening(水表类型, 水表口径, 报警水量, 预购水量, 透支用水量);
    if (SystemCode().empty()) Set系统授权代码(kNoSystem);

    const std::string account = ToCardText(水表帐号);
    const auto record = [&](bool random) { return AccountRecord(opening, SystemCode(), random); };
    const Order order{Content{account, record(true)},
                      Content{account, PadToBlock8(record(false)), IssueDate()},
                      InitCardNeed::kOnEither};
    const Content& content = Examine(order);
    const bool stamped = 卡型号() == TMCardType::DS1991;
    const std::string stamp =
        stamped ? ComposeCardStamp(management_code_, management_version_) : "";

    SetIdentifier(order);
    Deliver(content);
    if (stamped) WriteScratchpadText(stamp);
    RequireStillThere();
    Demand(读卡(), kWriteError);
    RequireWritten(content, last_read_);
    WipeScratchpad();
    informatiom_ = "写开户卡成功";
  });
}

bool TMCard::写水量卡(int32_t 预购水量, bool 表具过零响应) {
  return Attempt([&] {
    CheckAmount(预购水量);
    ReadCard();
    DemandInLog(卡型号() != TMCardType::DS1961 || fields_.卡的类型 != kWaterCard,
                "该类型的卡不能重复售水！");
    const Order order = WaterOrder(预购水量, 表具过零响应);
    const Content& content = Choose(order);
    Deliver(content, kSaleNotWritten);
    RequireStillThere();
    Demand(读卡(), kSaleNotWritten);
    RequireWritten(content, last_read_, kSaleNotWritten);
    informatiom_ = "写水量卡成功";
  });
}

Order TMCard::WaterOrder(int32_t amount, bool zero_crossing) const {
  const auto record = [&](const std::string& head) {
    return WaterRecord(head, zero_crossing, SystemCode());
  };
  // The first sale on a re-issued DS1991 tells the meter that its card was replaced.
  const std::string head = AmountWithBatteryField(amount, fields_, Source()) +
                           (TrimBlanks(last_read_.record) == kReissuedRecord ? "H" : "");
  // The account stays as it is: written back from a read that went wrong, it would be lost.
  return {Content{std::nullopt, record(head)},
          Content{std::nullopt, PadToBlock8(record(std::to_string(amount)))}};
}

bool TMCard::WriteServiceCard(std::string_view success_text,
                              const std::function<Order()>& compose) {
  fields_.水表帐号.clear();
  return Attempt([&] {
    const Order order = compose();
    const Content& content = Examine(order);
    SetIdentifier(order);
    Deliver(content);
    RequireStillThere();
    // Not through 读卡(): the caller's properties are not to show a card that was only written.
    bus_.ReadRom();
    RequireWritten(content, ReadContent().value_or(Content{}));
    informatiom_ = success_text;
  });
}

bool TMCard::补办用户卡(std::string_view 水表帐号) {
  return WriteServiceCard("补办用户卡", [&] {
    const std::string account = ToCardText(水表帐号);
    Order order = PlainOrder(kReissuedRecord, account, account);
    order.init_card = InitCardNeed::kOnDS1991;
    return order;
  });
}

bool TMCard::写验表卡() {
  return WriteServiceCard("写验表卡成功", [] { return PlainOrder("YYY", kManager, SystemCode()); });
}

bool TMCard::写校表卡() {
  return WriteServiceCard("写校表卡成功", [] { return PlainOrder("XXX", kManager, SystemCode()); });
}

bool TMCard::写稽核卡() {
  return WriteServiceCard("写稽核卡成功", [] { return PlainOrder("JJJ", kManager, kManager); });
}

bool TMCard::写销户卡() {
  const std::string account = ToCardText(fields_.水表帐号);
  return WriteServiceCard("写销户卡成功", [&] {
    Order order = PlainOrder("RRR", std::nullopt, account);
    order.ds1961->identifier_read = true;
    return order;
  });
}

bool TMCard::写报警水量卡(int16_t 报警水量) {
  return WriteServiceCard("写报警水量卡成功", [&] {
    return PlainOrder('W' + std::to_string(std::max<int>(报警水量, 1)), std::nullopt, std::nullopt);
  });
}

bool TMCard::写测试卡(int16_t 使用次数) {
  return WriteServiceCard("写测试卡成功", [&] {
    Demand(使用次数 >= 0, kWriteError);
    if ('A' + 使用次数 > 0xFF) throw Overflow();
    const std::string count(1, static_cast<char>('A' + 使用次数));
    return Order{Content{SystemCode(), "C" + count},
                 Content{SystemCode(), PadRecord48("CCC" + count)}};
  });
}

bool TMCard::写能量管理卡(std::string_view 水表类型, int16_t 允许电池报警次数, bool 低电压关阀否) {
  return WriteServiceCard("写能量管理卡成功", [&] {
    return PlainOrder(CheckedBatteryField(水表类型, 允许电池报警次数, 低电压关阀否), kManager,
                      kManager);
  });
}

bool TMCard::写关电卡() {
  return WriteServiceCard("写关电卡成功", [] { return PlainOrder("G", kManager, kManager); });
}

bool TMCard::写排障卡() {
  return WriteServiceCard("写排障卡成功", [] {
    return Order{Content{kManager, "B10D"}, Content{kManager, PadRecord48("BBB")}};
  });
}

bool TMCard::写参数卡(std::string_view 参数) {
  return WriteServiceCard("写参数卡", [&] {
    // A last single digit is a byte of its own.
    std::string digits(参数);
    if (digits.size() % 2 != 0) digits.insert(digits.size() - 1, "0");
    const std::optional<Bytes> bytes = FromHex(digits);
    if (!bytes) throw Failure{kWriteError};
    return Order{Content{kNoSystem, 'P' + std::string(AsText(*bytes))}, std::nullopt,
                 InitCardNeed::kOnDS1991};
  });
}

bool TMCard::写参数稽核卡() {
  return WriteServiceCard("写参数稽核卡", [] {
    return Order{Content{kNoSystem, "S"}, Content{SystemCode(), PadToBlock8("SSS")},
                 InitCardNeed::kOnDS1991};
  });
}

bool TMCard::写修改密钥卡(std::string_view 新密钥, int16_t 版本号) {
  return WriteServiceCard("写修改密钥卡成功", [&] {
    Demand(版本号 >= 0, kWriteError);
    return Order{std::nullopt,
                 Content{SystemCode(), 'D' + ToCardText(新密钥) + PadZeroLeft(3, 版本号)}};
  });
}

std::string TMCard::BankString(int32_t amount, bool zero_crossing,
                               const std::function<std::string(std::string)>& compose_head) {
  fields_.水表帐号.clear();
  std::string text;
  Attempt([&] {
    CheckAmount(amount);
    text = BankDataString(compose_head(std::to_string(amount)), zero_crossing, SystemCode());
  });
  return text;
}

std::string TMCard::生成银行数据串(int32_t 预购水量, bool 表具过零响应) {
  return BankString(预购水量, 表具过零响应, [](std::string amount) { return amount; });
}

std::string TMCard::生成银行数据管理数据串(int32_t 预购水量, std::string_view 水表类型,
                                           int16_t 允许电池报警次数, bool 低电压关阀否,
                                           bool 表具过零响应) {
  return BankString(预购水量, 表具过零响应, [&](const std::string& amount) {
    const std::string field = CheckedBatteryField(水表类型, 允许电池报警次数, 低电压关阀否);
    return IsTypeCOrH(水表类型) ? field + amount : amount + field;
  });
}

}  // namespace vorn::touchcard
