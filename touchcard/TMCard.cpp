#include "touchcard/TMCard.h"

#include <algorithm>
#include <array>

#include "common/Crc8.h"
#include "common/Numbers.h"
#include "common/Refusal.h"
#include "touchcard/CardText.h"
#include "touchcard/Keys.h"
#include "touchcard/MultiKey.h"
#include "touchcard/TM1961.h"

namespace vorn::touchcard {
namespace {

constexpr int16_t kLastPort = 25;
constexpr int kRecordSubKey = 1;

constexpr std::string_view kNoCard = "读写器上无TM卡";
constexpr std::string_view kForeignDevice = "非智能水表用卡";
constexpr std::string_view kNotInitialised = "没有成功初始化读写器";
constexpr std::string_view kInitCardFailed = "初始化卡错误";
// A DS1961 whose card code cannot be told from the noise of a broken-off write.
constexpr std::string_view kAccountUnproven = "卡内帐号校验错";

// Plain bytes, because a thread_local with a destructor would outlive an unloaded DLL.
thread_local std::array<char, kRecordSize> system_code;
thread_local size_t system_code_size = 0;

// The last DS1961 write of this thread that was broken off, in plain bytes like the system code.
// Engines come and go with the host's objects; the card keeps the noise until it is written whole.
thread_local struct {
  bool known;
  Rom rom;
  std::array<Stamp, 2> stamps;
  std::array<char, kIdentifierSize> card_code;
} broken_write{};

std::string_view ResetFailure(int16_t answer, std::string_view otherwise) {
  switch (answer) {
    case kNoDevice:
      return kNoCard;
    case kAlarmingDevice:
      return kForeignDevice;
    case kBusShorted:
      return "读写器故障";
    case kAdapterNotReady:
      return kNotInitialised;
    default:
      return otherwise;
  }
}

// The first 8 bytes of the record and of the second text are chained to the enciphered card code,
// and every byte to the key of the stamp. Where the stamp or the card code is left from another
// write than those bytes, they read as noise, and the card code too. So the card code is read whole
// where either holds what a whole write leaves there: a record whose check holds, the blanks behind
// a short record, or the blanks that each of our writes puts before a meter's answer.
bool ReadsWhole(Image image, std::string_view check_code) {
  const std::string record(AsText(kCardRecord.In(image)));
  constexpr size_t kLastOfFirstBlock = 7;
  if (record[0] == 'K' || IsSale(record)) {
    if (HoldsItsCheck(record, check_code)) return true;
  } else if (record[kLastOfFirstBlock] == ' ') {
    return true;
  }
  return AsText(kSecondText.In(image)).starts_with(kNoSecondText);
}

}  // namespace

TMCard::~TMCard() {
  Guarded(0, [&] {
    bus_.Close();
    return 0;
  });
}

void TMCard::Set系统授权代码(std::string_view code) {
  const std::string text = ToCardText(code);
  if (text.size() > system_code.size()) throw InvalidArgument();
  system_code_size = text.copy(system_code.data(), text.size());
}

std::string TMCard::SystemCode() { return {system_code.data(), system_code_size}; }

TMCardType TMCard::卡型号() const {
  const auto is = [&](uint8_t family) { return fields_.用户卡号.ends_with(ToHex({&family, 1})); };
  if (is(kFamilyDS1991)) return TMCardType::DS1991;
  return is(kFamilyDS1961) ? TMCardType::DS1961 : TMCardType::Unknown;
}

bool TMCard::Attempt(const std::function<void()>& operation) {
  informatiom_.clear();
  try {
    operation();
    return true;
  } catch (const Failure& failure) {
    informatiom_ = failure.text;
    return false;
  }
}

bool TMCard::InitDevice(std::string_view 管理系统代码, std::string_view 管理系统版本号) {
  management_code_ = 管理系统代码;
  management_version_ = 管理系统版本号;
  return Attempt([&] {
    // A port gives one session at a time, so our own last one would hide the adapter.
    bus_.Close();
    for (int16_t port = 0; port <= kLastPort; ++port) {
      if (!bus_.StartSession(port)) continue;
      const bool valid = bus_.IsValidSession();
      if (valid && bus_.Setup()) {
        informatiom_ = "COM" + std::to_string(port);
        return;
      }
      bus_.EndSession();
      Demand(valid, "串口被其它设备占用或没有串口资源");
    }
    throw Failure{"串口上没有联接读写器"};
  });
}

int16_t TMCard::Search() {
  const int16_t answer = bus_.Reset();
  return answer == kNoDevice || answer == kDevicePresent ? answer : int16_t{2};
}

bool TMCard::InitCard(int16_t SubKeyNum, std::string_view SubKeyID,
                      std::string_view SubKeyPassWord) {
  return Attempt([&] {
    Demand(InRange(SubKeyNum, kFirstSubKey, kLastSubKey), "子区参数错");
    const std::string identifier = PadTo(kIdentifierSize, ToCardText(SubKeyID));
    const std::string password =
        SubKeyPassWord.empty() ? DefaultCardPassword() : PasswordText(SubKeyPassWord);
    IdentifyForInitCard();
    SetSubKey(bus_, SubKeyNum, identifier.substr(0, kIdentifierSize), password);
    Demand(bus_.Reset() == kDevicePresent, kInitCardFailed);
  });
}

bool TMCard::读卡() {
  return Attempt([&] { ReadCard(); });
}

bool TMCard::ReadReliably() {
  if (!读卡()) return false;
  const Content first = last_read_;
  return 读卡() && last_read_ == first;
}

void TMCard::银行数据串分析(std::string_view POS数据串) {
  ParseCardRecord(POS数据串, Source(), fields_);
}

bool TMCard::Identify() {
  Rom rom = bus_.ReadRom();
  // The last byte is the CRC of the others.
  const bool whole = Crc8(Slice(rom, 0, rom.size() - 1)) == rom.back();
  std::ranges::reverse(rom);
  fields_.用户卡号 = ToHex(rom);
  return whole;
}

void TMCard::IdentifyForInitCard() {
  const int16_t answer = bus_.Reset();
  Demand(answer == kDevicePresent, answer == kNoDevice ? "读写器上没有TM卡" : kNotInitialised);
  Identify();
}

void TMCard::IdentifyForWrite() {
  const int16_t answer = bus_.Reset();
  Demand(answer == kDevicePresent, ResetFailure(answer, "动态连接库丢失"));
  Identify();
}

void TMCard::ReadCard() {
  ClearCardFields();
  const int16_t answer = bus_.Reset();
  Demand(answer == kDevicePresent, ResetFailure(answer, "动态连接库文件丢失"));
  // What did not arrive whole would show another card, or give a writer another account.
  const bool identified = Identify();
  const std::optional<Content> content = ReadContent();
  if (!identified || !content) {
    ClearCardFields();
    throw Failure{kNoCard};
  }
  last_read_ = *content;
  fields_.水表帐号 = FromCardText(last_read_.identifier.value_or(""));
  ReadCardStamp();

  // A meter may answer in the second text, and leave our record where it was.
  const std::string& second = last_read_.second_text;
  const bool answered = !second.empty() && LowByte(second[0]) > ' ';
  if (answered) Parse(second);
  if (!answered || fields_.卡的类型 == kUnknownCard) Parse(last_read_.record);
}

// After a ROM read. It changes none of the fields. Nothing when the device was seen to be gone.
std::optional<Content> TMCard::ReadContent() {
  if (卡型号() == TMCardType::Unknown) return Content{};
  const std::string password = DefaultCardPassword();
  if (卡型号() == TMCardType::DS1991) {
    const SubKey subkey = ReadSubKey(bus_, kRecordSubKey, password);
    return Content{subkey.identifier, subkey.data};
  }

  TM1961 driver;
  Image image{};
  driver.FindFirstFamily(bus_.session(), kFamilyDS1961);
  if (!driver.ReadImage(bus_.session(), image)) return std::nullopt;
  TM1961::Decryption(image, password);
  const auto text = [&](const Region& region) { return std::string(AsText(region.In(image))); };
  return Content{text(kCardCode), text(kCardRecord), text(kIssueDate), text(kSecondText)};
}

void TMCard::ReadCardStamp() {
  if (卡型号() == TMCardType::DS1961) return;
  bus_.Reset();
  if (卡型号() == TMCardType::DS1991) fields_.stamp = ParseCardStamp(ReadOpenScratchpad(bus_));
}

void TMCard::WriteScratchpadText(std::string_view text) {
  bus_.Reset();
  if (卡型号() == TMCardType::DS1991) WriteOpenScratchpad(bus_, PadTo(kScratchpadSize, text));
}

void TMCard::WipeScratchpad() {
  WriteScratchpadText("");
  bus_.Reset();
  fields_.stamp = {};
}

// A DS1961 write that was broken off leaves blocks that read as noise. Where they hide the check of
// an account or a sale, the record is not what the meter would take, and reads as no kind at all.
// The check of a sale starts from the system code; this installation's, until the caller gives one.
void TMCard::Parse(std::string_view card_text) {
  const bool broken =
      卡型号() == TMCardType::DS1961 && !HoldsItsCheck(card_text, CheckCode(card_text));
  银行数据串分析(FromCardText(broken ? "" : card_text));
}

std::string TMCard::CheckCode(std::string_view record) {
  return SystemCode().empty() && IsSale(record) ? ConfiguredSystemCode() : SystemCode();
}

RecordSource TMCard::Source() const {
  return {.is_ds1961 = 卡型号() == TMCardType::DS1961,
          .has_function_version = !fields_.stamp.表具功能版本号.empty()};
}

void TMCard::ClearCardFields() {
  CardFields cleared;
  cleared.电池报警限量 = fields_.电池报警限量;
  cleared.表具类型 = fields_.表具类型;
  cleared.MyAuthCode = fields_.MyAuthCode;
  fields_ = cleared;
  last_read_ = {};
}

// What the order has for the device that was last identified.
const Content& TMCard::Choose(const Order& order) const {
  Demand(卡型号() != TMCardType::Unknown, kForeignDevice);
  const auto& content = 卡型号() == TMCardType::DS1991 ? order.ds1991 : order.ds1961;
  if (!content) throw Failure{"该卡类型不支持该功能"};
  Demand(content->Fits(), kWriteError);
  return *content;
}

// Finds out which device is there now, whatever was read before. It does not change the card.
const Content& TMCard::Examine(const Order& order) {
  const auto fits = [](const std::optional<Content>& content) {
    return content && content->Fits();
  };
  Demand(fits(order.ds1991) || fits(order.ds1961), kWriteError);
  order.init_card == InitCardNeed::kNone ? IdentifyForWrite() : IdentifyForInitCard();
  return Choose(order);
}

// After Examine(). A DS1961 is sent the command as well, and ignores it.
void TMCard::SetIdentifier(const Order& order) {
  if (!order.ds1991 || !order.ds1991->identifier) return;
  SetSubKey(bus_, kRecordSubKey, PadTo(kIdentifierSize, *order.ds1991->identifier),
            DefaultCardPassword());
  const bool set = bus_.Reset() == kDevicePresent;
  const bool stops = order.init_card == InitCardNeed::kOnEither ||
                     (order.init_card == InitCardNeed::kOnDS1991 && 卡型号() == TMCardType::DS1991);
  Demand(set || !stops, kInitCardFailed);
}

void TMCard::Deliver(const Content& content, std::string_view mismatch) {
  const std::string password = DefaultCardPassword();
  if (卡型号() == TMCardType::DS1991) {
    ClearCardFields();
    IdentifyForWrite();
    fields_.水表帐号 = FromCardText(
        WriteSubKey(bus_, kRecordSubKey, password, PadTo(kRecordSize, content.record)));
    return;
  }

  // Padded, so that nothing of a longer card code is left behind a short one.
  ImageTexts texts{PadTo(kIdentifierSize, content.identifier.value_or("")), content.record, "",
                   content.issue_date};
  TM1961 driver;
  driver.FindFirstFamily(bus_.session(), kFamilyDS1961);
  // A write that keeps the account, or takes it from a read, must not put back the noise that a
  // broken write of ours left in its place.
  auto& broken = broken_write;
  const bool was_broken = broken.known && broken.rom == driver.rom();
  if (was_broken) {
    texts.broken_off = BrokenOff{broken.stamps, {broken.card_code.begin(), broken.card_code.end()}};
  }
  // Nor may it keep what such a write of another, or one forgotten, left.
  texts.keeps_card_code = [](Image image) {
    return ReadsWhole(image, CheckCode(AsText(kCardRecord.In(image))));
  };
  texts.card_code_read = content.identifier_read;
  driver.WriteTMData(bus_.session(), texts, password);
  Demand(!driver.refused_card_code(), kAccountUnproven);
  const bool held = driver.HoldsWrittenImage(bus_.session());
  if (held) {
    broken.known = broken.known && !was_broken;
  } else if (const auto& now_broken = driver.broken_off()) {
    broken.known = true;
    broken.rom = driver.rom();
    broken.stamps = now_broken->stamps;
    std::ranges::copy(now_broken->card_code, broken.card_code.begin());
  }
  if (!held) {
    RequireStillThere();
    Demand(false, mismatch);
  }
}

void TMCard::RequireStillThere() { Demand(bus_.Reset() == kDevicePresent, "写数据时卡移开"); }

void TMCard::RequireWritten(const Content& written, const Content& found,
                            std::string_view mismatch) const {
  const bool is_ds1961 = 卡型号() == TMCardType::DS1961;
  if (written.identifier && !(is_ds1961 && IsBlank(*written.identifier))) {
    Demand(found.identifier == PadTo(kIdentifierSize, *written.identifier), mismatch);
  }
  if (!is_ds1961) {
    // A last blank that was misread must not turn a sale that is on the card into a failure.
    return Demand(found.record.starts_with(PadTo(kRecordSize - 1, written.record)), mismatch);
  }
  // Whatever stayed in the second text would be read in place of the record.
  Demand(found.record.starts_with(written.record) &&
             found.issue_date.starts_with(written.issue_date) &&
             found.second_text.starts_with(kNoSecondText),
         mismatch);
}

}  // namespace vorn::touchcard
