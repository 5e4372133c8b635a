// The records that carry money, and the card stamp, as card texts without the final blanks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "touchcard/RecordParser.h"

namespace vorn::touchcard {

// The quantities of a new account; one that is not given is empty.
struct Opening {
  std::string alarm;
  std::string prepurchase;
  std::string overdraft;
};

// Only the record for a DS1991 has the random byte.
std::string AccountRecord(const Opening& opening, std::string_view system_code,
                          bool with_random_byte);

// `head` is the amount with the fields that go with it. A bank's terminal gets the time stamp and
// the CRC as digits, and writes the card itself.
std::string WaterRecord(std::string_view head, bool zero_crossing, std::string_view system_code);
std::string BankDataString(std::string_view head, bool zero_crossing, std::string_view system_code);

std::string BatteryField(int count, bool closes_on_low_voltage);

// An account and a sale end in "M" and a check byte, the CRC of all that comes before it; a sale's
// starts from the system code. False when such a record has no check where its fields end, or one
// that does not match them. Other kinds carry none.
bool HoldsItsCheck(std::string_view record, std::string_view system_code);
inline bool IsSale(std::string_view record) {
  return !record.empty() && record[0] >= '0' && record[0] <= '9';
}

// The amount for a DS1991, with the battery field where the meter that last wrote the card wants
// it.
std::string AmountWithBatteryField(int32_t amount, const RecordValues& card,
                                   const RecordSource& source);

// The text on a DS1991's scratchpad. Here its fields are UTF-8.
struct CardStamp {
  std::string code;
  std::string 卡内管理系统版本号;
  std::string 发卡日期;
  std::string 表具功能版本号;  // Only meters write this.
};

// With today's date. Throws when code or version is longer than 8 characters.
std::string ComposeCardStamp(std::string_view code, std::string_view version);
CardStamp ParseCardStamp(std::string_view text);

// Today as yyyymmdd.
std::string IssueDate();

}  // namespace vorn::touchcard
