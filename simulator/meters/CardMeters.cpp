#include "simulator/meters/CardMeters.h"

#include <algorithm>
#include <string>

#include "common/Fields.h"
#include "common/Text.h"

namespace vorn::sim {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::string Sealed(const std::string& digits) { return digits + MeterCheckDigit(digits); }

}  // namespace

uint8_t MeterCheckByte(ByteView bytes, uint8_t seed) {
  int check = seed;
  for (const uint8_t byte : bytes) {
    check ^= byte;
    check = check * 2 % 256 + check / 128;
  }
  return LowByte(check);
}

char MeterCheckDigit(std::string_view digits) {
  size_t check = 10;
  for (const char digit : digits) {
    check ^= kHexDigits.find(digit);
    check = check * 2 % 16 + check / 8;
  }
  return kHexDigits[check];
}

bool ElectricMeter::TakeCard(ByteSpan card) {
  if (ToHex(Slice(card, 16, 3)) != "4641CC" || MeterCheckByte(Slice(card, 208, 15)) != card[223]) {
    return false;
  }
  total_bought = Le24{220}.Get(card);
  card[19] = 'Z';
  card[20] = status;
  Le24{224}.Put(card, total_bought);
  Le24{227}.Put(card, used);
  card[231] = MeterCheckByte(Slice(card, 224, 7));
  return true;
}

bool WaterMeter::TakeCard(ByteSpan card) {
  return ToHex(Slice(card, 29, 2)) == "FA85" && TakeRecord(Slice(card, 32 + 56 * (slot - 1), 56));
}

bool WaterMeter::TakeRecord(ByteSpan record) {
  const std::string sale = ToHex(Slice(record, 0, 6));
  const auto amount = ParseInt32(sale.substr(0, 7));
  if (!amount || Sealed(sale.substr(0, 11)) != sale) return false;
  total_bought = *amount;

  const std::string date =
      ToHex(Bytes{LowByte(year - 2000)}) + kHexDigits[month] + PadZeroLeft(2, day) + "0000";
  const std::string totals = PadZeroLeft(7, total_bought) + PadZeroLeft(7, used);
  const std::string answer = Sealed(date) + ToHex(Bytes{status}) + Sealed(totals) + '0';
  std::ranges::fill(record.subspan(6), 0);
  CopyBytes(FromHex(answer).value(), record, 6);
  return true;
}

}  // namespace vorn::sim
