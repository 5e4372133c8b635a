#include "cardlib/cards/SingleReadings.h"

#include "cardlib/cards/ReaderSession.h"
#include "cardlib/cards/formats/Electric.h"
#include "cardlib/cards/formats/RfCard.h"
#include "cardlib/cards/formats/SectorSale.h"
#include "cardlib/cards/makers/Makers.h"

namespace vorn::cardlib {
namespace {

namespace infrared_water {
constexpr Mark kMark{1, {0x85}};
constexpr HeaderFields<Le16, Le40> kHeader{{64}, {66}, {67}};
constexpr Digits kTotalTenths{Hi(80), 7};
constexpr Digits kUsedTenths{Lo(83), 6};
}  // namespace infrared_water

namespace infrared_electric {
constexpr Mark kMark{1, {0xC3}};
constexpr HeaderFields<Le16, Le40> kHeader{{32}, {34}, {35}};
constexpr size_t kTotalDosage = 48;
constexpr size_t kUsedQty = 51;

// Three bytes that count ones, hundreds and ten thousands.
float Quantity(ByteView image, size_t at) {
  const ByteView bytes = Slice(image, at, 3);
  return InUnits(bytes[0] + 100 * bytes[1] + 10'000 * bytes[2]);
}
}  // namespace infrared_electric

namespace rf_electric {
constexpr Le16 kUserNo{8};
constexpr Le24 kTotalDosage{10};
constexpr Le24 kUsedQty{13};
constexpr Check5A kCheck{8, 18};
constexpr Le16 kCurrentLoad{22};
}  // namespace rf_electric

namespace rf_water {
constexpr Mark kMark{8, {0x8E}};
constexpr Digits kAreaCode{Hi(12), 4};
constexpr Digits kCardType{Hi(14), 4};
constexpr Be24 kUserNo{16};
constexpr CheckNibbleByte kHeaderCheck{12, 18};
constexpr HexDigits kAmount{Hi(20), 5};
constexpr CheckC3 kAmountCheck{20, 22};
}  // namespace rf_water

namespace sectors {
constexpr int32_t kHeaderSector = 4;
constexpr int32_t kReadingSector = 2;
constexpr Be32 kUsedTenths{18};

// Passes on the reader's own result.
CardImage Read(int32_t sector) {
  // Only USB and HID readers serve S50 cards, and any port leads to them.
  constexpr int32_t kAnyRealPort = 1;
  TCard reader;
  const ReaderSession session(reader, kAnyRealPort, kFastBaud);
  CardImage bytes{};
  RequireZero(reader.ReadBytes(bytes, sector, 0, CardKind::kS50));
  return bytes;
}
}  // namespace sectors

}  // namespace

void ReadInfaZGCard(TUserCard& card, int32_t port, TWData& rec) {
  const ByteView image = card.ReadIntoImage(port, VORN_CARD_SIZE, CardKind::kInfraredLong);
  if (rec.MeterType == 211) {
    using namespace infrared_water;
    Require(kMark.IsOn(image), VORN_NOT_A_READING_CARD);
    TakeHeader(kHeader.Get(image), rec);
    rec.TotalDosage = InUnits(kTotalTenths.Get(image), 10);
    rec.UsedQty = InUnits(kUsedTenths.Get(image), 10);
  } else {
    using namespace infrared_electric;
    Require(InRange(rec.MeterType, 120, 121), VORN_TRANSFER_FAILED);
    Require(kMark.IsOn(image), VORN_NOT_A_READING_CARD);
    TakeHeader(kHeader.Get(image), rec);
    rec.TotalDosage = Quantity(image, kTotalDosage);
    rec.UsedQty = Quantity(image, kUsedQty);
  }
  rec.Surplus = rec.TotalDosage - rec.UsedQty;
}

void ReadECardRif(TUserCard& card, int32_t port, TEData& rec) {
  if (InRange(rec.MeterType, 132, 133)) return ReadQbClearCard(rec);

  using namespace rf_electric;
  const CardImage image = t5557::ReadAll(card, port);
  Require(kCheck.Holds(image), VORN_DATA_DIFFERS);
  rec.CardType = 1;
  rec.UserNo = kUserNo.Get(image);
  rec.TotalDosage = kTotalDosage.Get(image);
  rec.BuyQty = InUnits(rec.TotalDosage);
  rec.UsedQty = InUnits(kUsedQty.Get(image));
  rec.Surplus = SurplusOf(rec);
  rec.CurrentLoad = kCurrentLoad.Get(image);
}

void ReadWCardRif(TUserCard& card, int32_t port, TWData& rec) {
  using namespace rf_water;
  const CardImage image = t5557::ReadAll(card, port);
  Require(kMark.IsOn(image), VORN_NOT_A_READING_CARD);
  Require(kHeaderCheck.Holds(image), VORN_TOTALS_CHECK_WRONG);
  rec.CardType = kCardType.GetStrict(image);
  Require(kAreaCode.GetStrict(image) == rec.AreaCode, VORN_OTHER_USER);
  rec.UserNo = kUserNo.Get(image);
  Require(kAmountCheck.Holds(image), VORN_TOTALS_CHECK_WRONG);
  rec.Amount = InUnits(kAmount.Get(image));
}

void ReadSectorReadingCard(TWData& rec) {
  rec.Amount = 0;
  rec.TotalDosage = 0;
  TakeHeader(s50::kHeader.Get(sectors::Read(sectors::kHeaderSector)), rec);
  const CardImage reading = sectors::Read(sectors::kReadingSector);
  rec.MeterNo = s50::RequiredMeterNo(reading, ByteOrder::kHighFirst);
  rec.Surplus = InUnits(s50::kSurplus.Get(reading), 1000);
  rec.UsedQty = InUnits(sectors::kUsedTenths.Get(reading), 10);
}

}  // namespace vorn::cardlib
