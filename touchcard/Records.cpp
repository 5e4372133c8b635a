#include "touchcard/Records.h"

#include "common/Date.h"
#include "common/Text.h"
#include "touchcard/CRC_Module.h"
#include "touchcard/CardText.h"
#include "touchcard/MultiKey.h"

namespace vorn::touchcard {
namespace {

constexpr size_t kTimeStampBytes = 4;

// A tag letter and the value behind it.
struct StampField {
  char tag;
  size_t at;
  size_t size;

  std::string Compose(std::string_view value) const {
    if (value.size() > size) throw InvalidArgument();
    return tag + PadTo(size, value);
  }

  std::string Parse(std::string_view text) const {
    if (!Substring(text, at).starts_with(tag)) return {};
    return FromCardText(Substring(text, at + 1, size));
  }
};

constexpr StampField kStampCode{'A', 0, 8};
constexpr StampField kStampVersion{'S', 9, 8};
constexpr StampField kStampDate{'D', 18, 10};
constexpr StampField kStampFunctionVersion{'V', 29, 8};

std::string DateDigits(const CivilTime& time) {
  return PadZeroLeft(8, time.year * 10000 + time.month * 100 + time.day);
}

std::string TimeDigits(const CivilTime& time) {
  return PadZeroLeft(6, time.hour * 10000 + time.minute * 100 + time.second);
}

std::string MakeTimeStamp() {
  const CivilTime now = platform::LocalTime();
  return PadZeroLeft(2, now.day) + TimeDigits(now);
}

// Never 0. The seconds since midnight end in the same digit as those of the minute.
char RandomByte() {
  const CivilTime now = platform::LocalTime();
  const uint8_t crc = Crc8Text(LowByte(now.second % 10), DateDigits(now) + TimeDigits(now));
  return static_cast<char>(crc == 0 ? 254 : crc);
}

// The system code is not in a sale, but starts its CRC: a meter of another system refuses it.
struct Sale {
  Sale(std::string_view head, bool zero_crossing, std::string_view system_code)
      : text(std::string(head) + (zero_crossing ? "LN" : "N")),
        time_stamp(MakeTimeStamp()),
        crc(Crc8Hex(Crc8Text(Crc8Text(0, system_code), text), time_stamp)) {}

  std::string text;
  std::string time_stamp;
  uint8_t crc;
};

// Walks along a record's fields, as the parser reads them.
class Fields {
 public:
  explicit Fields(std::string_view record) : record_(record) {}

  bool Take(char tag) {
    if (at_ >= record_.size() || record_[at_] != tag) return false;
    ++at_;
    return true;
  }

  void Digits() {
    while (at_ < record_.size() && record_[at_] >= '0' && record_[at_] <= '9') ++at_;
  }

  bool Skip(size_t count) {
    at_ += count;
    return at_ <= record_.size();
  }

  bool EndsInCheck(uint8_t start) {
    const size_t checked = at_;
    return Take('M') && at_ < record_.size() &&
           Crc8Text(start, record_.substr(0, checked)) == LowByte(record_[at_]);
  }

 private:
  std::string_view record_;
  size_t at_ = 0;
};

}  // namespace

bool HoldsItsCheck(std::string_view record, std::string_view system_code) {
  record = Substring(record, 0, kRecordSize);
  Fields fields(record);
  if (fields.Take('K')) {
    fields.Digits();
    if (fields.Take('K')) fields.Digits();
    // The system code follows Q: the installation's has 8 characters, one that a host gives may
    // have others.
    const size_t code_size = system_code.empty() ? kIdentifierSize : system_code.size();
    if (!fields.Take('Q') || !fields.Skip(code_size)) return false;
    if (fields.Take('T')) fields.Digits();
    // Only the record for a DS1991 has the random byte.
    if (fields.Take('N') && !fields.Skip(1)) return false;
    return fields.EndsInCheck(0);
  }
  if (!IsSale(record)) return true;
  fields.Digits();
  fields.Take('H');
  if (fields.Take('G') && !fields.Skip(1)) return false;
  fields.Take('L');
  return fields.Take('N') && fields.Skip(kTimeStampBytes) &&
         fields.EndsInCheck(Crc8Text(0, system_code));
}

std::string AccountRecord(const Opening& opening, std::string_view system_code,
                          bool with_random_byte) {
  std::string record = 'K' + opening.alarm;
  if (!opening.prepurchase.empty()) record += 'K' + opening.prepurchase;
  record.append("Q").append(system_code);
  if (!opening.overdraft.empty()) record += 'T' + opening.overdraft;
  if (with_random_byte) record += {'N', RandomByte()};
  return record + 'M' + static_cast<char>(Crc8Text(0, record));
}

std::string WaterRecord(std::string_view head, bool zero_crossing, std::string_view system_code) {
  const Sale sale(head, zero_crossing, system_code);
  const std::string time_stamp(AsText(FromHex(sale.time_stamp).value()));
  return sale.text + time_stamp + 'M' + static_cast<char>(sale.crc);
}

std::string BankDataString(std::string_view head, bool zero_crossing,
                           std::string_view system_code) {
  const Sale sale(head, zero_crossing, system_code);
  return sale.text + sale.time_stamp + 'M' + ToHex({&sale.crc, 1}).substr(sale.crc < 0x10 ? 1 : 0);
}

std::string BatteryField(int count, bool closes_on_low_voltage) {
  return 'B' + std::to_string(count) + (closes_on_low_voltage ? 'B' : 'D');
}

std::string AmountWithBatteryField(int32_t amount, const RecordValues& card,
                                   const RecordSource& source) {
  std::string digits = std::to_string(amount);
  const bool alarm = card.表具自检代码 == kBatteryAlarm;
  if (card.卡的类型 != kEmptyCard || source.has_function_version || card.表具类型 == "2" ||
      (card.表具类型 == "5" && !alarm)) {
    return digits;
  }
  const std::string field = BatteryField(alarm ? 90 : 10, /*closes_on_low_voltage=*/true);
  return card.表具类型 == "3" ? field + digits : digits + field;
}

std::string ComposeCardStamp(std::string_view code, std::string_view version) {
  return kStampCode.Compose(ToCardText(code)) + kStampVersion.Compose(ToCardText(version)) +
         kStampDate.Compose(FormatDate(Now()));
}

CardStamp ParseCardStamp(std::string_view text) {
  return {kStampCode.Parse(text), kStampVersion.Parse(text), kStampDate.Parse(text),
          kStampFunctionVersion.Parse(text)};
}

std::string IssueDate() { return DateDigits(platform::LocalTime()); }

}  // namespace vorn::touchcard
