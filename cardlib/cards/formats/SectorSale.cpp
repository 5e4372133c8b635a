#include "cardlib/cards/formats/SectorSale.h"

#include <algorithm>

#include "cardlib/cards/SectorCard.h"
#include "common/Text.h"

namespace vorn::cardlib::s50 {
namespace {

constexpr Be16 kCardVersion{12};
constexpr CheckCrc16 kSecondBlockCheck{16, 29};

}  // namespace

void SealHeader(ByteSpan sector0, CardHeader owner, int32_t card_version) {
  owner.CardType = LowByte(owner.CardType);
  kHeader.Put(sector0, owner);
  // A larger version keeps its first four hexadecimal digits.
  auto version = static_cast<uint32_t>(card_version);
  while (!kCardVersion.Fits(version)) version >>= 4;
  kCardVersion.Put(sector0, version);
  kHeaderCheck.Seal(sector0);
  kSecondBlockCheck.Seal(sector0);
}

void WriteSale(TUserCard& card, int32_t port,
               const std::function<Sale(const CardImage&)>& compose) {
  const CardKeys keys = CardKeys::Load();
  ReaderSession session(card.Card, port, kSlowBaud);
  SectorCard sectors(session, keys);
  Sale sale = compose(sectors.old_header());
  for (Sector& sector : sale.parameters) sectors.Scramble(sector.bytes);

  sectors.WriteHeader(sale.header);
  for (const Sector& sector : sale.parameters) sectors.Write(sector.number, sector.bytes);
  sectors.Write(sale.answer_sector, CardImage{});
}

std::optional<int64_t> MeterNoOf(ByteView answer, ByteOrder order) {
  std::array<uint8_t, 6> bytes{};
  CopyBytes(Slice(answer, 0, bytes.size()), bytes);
  if (order == ByteOrder::kLowFirst) std::ranges::reverse(bytes);
  return ParseInt64(ToHex(bytes));
}

int64_t RequiredMeterNo(ByteView answer, ByteOrder order) {
  const std::optional<int64_t> number = MeterNoOf(answer, order);
  if (!number) throw Refusal(VORN_ERROR);
  return *number;
}

}  // namespace vorn::cardlib::s50
