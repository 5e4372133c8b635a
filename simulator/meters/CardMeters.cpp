#include "simulator/meters/CardMeters.h"

#include <algorithm>
#include <string>

#include "common/Fields.h"
#include "common/Text.h"

namespace vorn::sim {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

std::string Sealed(const std::string& digits) { return digits + MeterCheckDigit(digits); }

std::string DateDigits(const WaterMeter& meter) {
  return ToHex(Bytes{LowByte(meter.year - 2000)}) + kHexDigits[meter.month] +
         PadZeroLeft(2, meter.day);
}

// The next free record of a meter-reading card, now counted, or nothing. The mark and the count are
// near the end of the first record.
ByteSpan NextRecord(ByteSpan card, size_t size) {
  uint8_t& count = card[size - 2];
  if (ToHex(Slice(card, size - 4, 2)) != "55AA" || (count + 1) * size > card.size()) return {};
  return Slice(card, count++ * size, size);
}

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
  CopyBytes(Slice(card, 8, 8), owner);
  total_bought = Le24{220}.Get(card);
  card[19] = 'Z';
  card[20] = status;
  Le24{224}.Put(card, total_bought);
  Le24{227}.Put(card, used);
  card[231] = MeterCheckByte(Slice(card, 224, 7));
  return true;
}

bool ElectricMeter::LeaveRecord(ByteSpan card) const {
  const ByteSpan record = NextRecord(card, 32);
  if (record.empty()) return false;
  std::ranges::fill(record.first(28), 0);
  CopyBytes(owner, record);
  record[8] = status;
  Le24{16}.Put(record, total_bought);
  Le24{19}.Put(record, used);
  return true;
}

bool WaterMeter::TakeCard(ByteSpan card) {
  if (ToHex(Slice(card, 29, 2)) != "FA85") return false;
  CopyBytes(Slice(card, 8, 8), owner);
  return TakeRecord(Slice(card, 32 + 56 * (slot - 1), 56));
}

bool WaterMeter::TakeRecord(ByteSpan record) {
  const std::string sale = ToHex(Slice(record, 0, 6));
  const auto amount = ParseInt32(sale.substr(0, 7));
  if (!amount || Sealed(sale.substr(0, 11)) != sale) return false;
  total_bought = *amount;

  const std::string date = DateDigits(*this) + "0000";
  const std::string totals = PadZeroLeft(7, total_bought) + PadZeroLeft(7, used);
  const std::string answer = Sealed(date) + ToHex(Bytes{status}) + Sealed(totals) + '0';
  std::ranges::fill(record.subspan(6), 0);
  CopyBytes(FromHex(answer).value(), record, 6);
  return true;
}

bool WaterMeter::LeaveRecord(ByteSpan card) const {
  const ByteSpan record = NextRecord(card, 64);
  if (record.empty()) return false;
  const std::string digits =
      ToHex(owner) + Sealed(DateDigits(*this) + "00000" + kHexDigits[status % 16]) + "0000" +
      PadZeroLeft(7, total_bought) + PadZeroLeft(6, used / 10) + kHexDigits[slot - 1];
  CopyBytes(FromHex(digits).value(), record);
  return true;
}

}  // namespace vorn::sim
