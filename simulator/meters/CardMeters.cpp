#include "simulator/meters/CardMeters.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>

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

constexpr uint8_t kReadingDay[] = {0x24, 0x12, 0x14};

// CRC-16/MODBUS. It is 0 over bytes that end with their own.
int SectorCheck(ByteView bytes) {
  int crc = 0xFFFF;
  for (size_t bit = 0; bit < 8 * bytes.size(); ++bit) {
    crc = crc / 2 ^ (crc ^ bytes[bit / 8] >> bit % 8) % 2 * 0xA001;
  }
  return crc;
}

}  // namespace

Bytes Unscrambled(Bytes sector, const S50::Uid& uid) {
  for (size_t pass = 3; pass-- > 0;) {
    const Bytes rotated = sector;
    for (size_t i = 0; i < 48; ++i) {
      const int mask = static_cast<int>(i / 4 * 4) + uid[i % 4];
      sector[i] = LowByte((rotated[i] * 2 + rotated[(i + 1) % 48] / 128) ^ mask);
    }
    for (size_t i = pass; i < 24; i += 3) std::swap(sector[i], sector[47 - i]);
  }
  return sector;
}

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

bool RfWaterMeter::TakeCard(ByteSpan card) {
  const std::string header = ToHex(Slice(card, 0, 4));
  if (Sealed(header.substr(0, 7)) != header || (card[4] != 0x3C && card[4] != 0x35) ||
      MeterCheckByte(Slice(card, 4, 19), 0xC3) != card[23]) {
    return false;
  }
  total_bought = Be24{5}.Get(card);
  std::ranges::fill(card.subspan(4), 0);
  card[4] = used > total_bought ? 0x3A : 0x37;
  HexDigits{Hi(5), 5}.Put(card, std::abs(total_bought - used));
  HexDigits{Lo(7), 3}.Put(card, used / 100);
  card[9] = status;
  CopyBytes(kReadingDay, card, 20);
  card[23] = MeterCheckByte(Slice(card, 4, 19), 0xC3);
  return true;
}

bool SectorWaterMeter::TakeCard(S50& card) {
  const Bytes& header = card.sectors[0].data;
  const Bytes sale = Unscrambled(card.sectors[1].data, card.uid);
  if (ToHex(Slice(header, 2, 2)) != "FA85" || SectorCheck(Slice(header, 0, 16)) != 0 ||
      SectorCheck(Slice(header, 16, 16)) != 0 || SectorCheck(sale) != 0) {
    return false;
  }
  total_bought = static_cast<int32_t>(Be32{42}.Get(sale));
  Bytes& answer = card.sectors[2].data;
  Be32{6}.Put(answer, std::max(total_bought - used, 0));
  Be32{10}.Put(answer, used);
  answer[22] = status;
  CopyBytes(kReadingDay, answer, 23);
  Le16{46}.Put(answer, SectorCheck(Slice(answer, 0, 46)));
  return true;
}

}  // namespace vorn::sim
