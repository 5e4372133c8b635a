#include "codec/WaterGasXieYi.h"

#include "codec/support/CCRC8.h"
#include "codec/support/Radix.h"
#include "common/Fields.h"
#include "common/Numbers.h"

namespace vorn::codec {
namespace {

constexpr size_t kBlockSize = 16;
constexpr size_t kDecodedSize = 2 * kBlockSize;
constexpr std::string_view kImageKey = "XKSJ1#";

// The first block of every card.
constexpr Be16 kUnitCode{0};
constexpr size_t kCardDateAt = 2;
constexpr U8 kKind{5};
constexpr U8 kFunction{7};
constexpr Le16 kUserNumber{8};
constexpr Le16 kPresetAmount{8};
constexpr U8 kRecordMask{10};

// A user card with this function announces no purchases, whatever its records hold.
constexpr uint8_t kFunctionWithoutRecords = 3;

// The second block of a setting card.
constexpr Mark kSettingMark{0, {0x00, 0x10}};
constexpr size_t kSettingLimitsAt = 2;
constexpr Be16 kSecondUnitCode{8};
constexpr U8 kBh1{10};
constexpr U8 kBb{11};
constexpr U8 kMckd{12};

// A purchase record: one of the five further blocks of a user card.
constexpr Mark kRecordMark{0, {0x83}};
constexpr size_t kRecordDateAt = 1;
constexpr U8 kPurchaseCount{5};
constexpr Le16 kPurchaseAmount{6};
constexpr size_t kRecordLimitsAt = 8;
constexpr Mark kFirstRecordMark{14, {0x01}};

// Where hosts are told to find the amount of a user card that announces no purchases.
constexpr Le16 kAmountWithoutRecords{5};

// One-byte values wrap: hosts pass the year 2013, and meters know it as 221.
void PutWrapped(U8 field, ByteSpan block, int64_t value) {
  field.Put(block, value < 0 ? value : LowByte(value));
}

void PutDate(ByteSpan block, size_t at, const CardValues& values) {
  PutWrapped({at}, block, values.YEAR);
  PutWrapped({at + 1}, block, values.MONTH);
  PutWrapped({at + 2}, block, values.DAY);
}

void PutLimits(ByteSpan block, size_t at, const CardValues::Purchase& purchase) {
  Le16{at}.Put(block, purchase.BJL);
  Le16{at + 2}.Put(block, purchase.GFL);
  Le16{at + 4}.Put(block, purchase.TJL);
}

// Every image belongs at offset 128 of its card.
std::string ImageText(const std::string& digits) {
  return "PYL1#128|CD1#" + std::to_string(digits.size() / 2) + '|' + std::string(kImageKey) +
         digits + '|';
}

// A field's digits as they stand in the block's text, but with the high byte first.
template <size_t Width, ByteOrder Order>
std::string Item(std::string key, BinaryField<Width, Order> field, std::string_view block) {
  key += '#';
  for (size_t i = 0; i < Width; ++i) {
    key += block.substr(2 * (field.at + (Order == ByteOrder::kHighFirst ? i : Width - 1 - i)), 2);
  }
  return key + '|';
}

std::string KindName(int32_t kind) {
  constexpr std::array kNames = {"设置卡", "清零卡", "换表卡", "用户卡",
                                 "测试卡", "样品卡", "预值卡", "无效卡"};
  return InRange(kind, 1, std::ssize(kNames)) ? kNames[kind - 1] : kNames.back();
}

}  // namespace

std::string WaterGasXieYi::BuildSettingImage() const {
  Block settings{};
  kSettingMark.Put(settings);
  PutLimits(settings, kSettingLimitsAt, values_.purchases[0]);
  kSecondUnitCode.Put(settings, values_.DWBM);
  PutWrapped(kBh1, settings, values_.BH1);
  PutWrapped(kBb, settings, values_.BB);
  PutWrapped(kMckd, settings, values_.MCKD);
  return ImageText(Sealed(Header(CardKind::kSetting)) + Sealed(settings));
}

std::string WaterGasXieYi::BuildClearImage() const {
  Block header = Header(CardKind::kClear);
  PutWrapped(kFunction, header, values_.KGNBZ);
  return ImageText(Sealed(header));
}

std::string WaterGasXieYi::BuildMeterChangeImage() const {
  return ImageText(Sealed(Header(CardKind::kMeterChange)));
}

std::string WaterGasXieYi::BuildUserImage() const {
  Block header = Header(CardKind::kUser);
  PutWrapped(kFunction, header, values_.KGNBZ);
  kUserNumber.Put(header, values_.YHH);
  if (kFunction.Get(header) != kFunctionWithoutRecords) kRecordMask.Put(header, RecordMask());

  std::string digits = Sealed(header);
  for (size_t i = 0; i < values_.purchases.size(); ++i) {
    // An absent record has no check byte either.
    digits += values_.purchases[i].GML == 0 ? ToHex(Block{}) : Sealed(PurchaseRecord(i));
  }
  return ImageText(digits);
}

std::string WaterGasXieYi::BuildPresetImage() const {
  Block header = Header(CardKind::kPreset);
  PutWrapped(kFunction, header, values_.KGNBZ);
  kPresetAmount.Put(header, values_.CZL);
  return ImageText(Sealed(header));
}

std::string WaterGasXieYi::BuildTestImage() const {
  return ImageText(Sealed(Header(CardKind::kTest)));
}

std::string WaterGasXieYi::BuildBlankImage() const {
  Block block{};
  kUnitCode.Put(block, values_.DWBM);
  return ImageText(Sealed(block));
}

std::string WaterGasXieYi::DecodeImage(std::string_view text) const {
  const Bytes image = HexToBytes(text, kDecodedSize);
  const std::string_view header = text;
  const std::string_view record = text.substr(2 * kBlockSize);
  const int32_t kind = kKind.Get(image);

  std::string items = Item("KX", kKind, header) + Item("DWBM", kUnitCode, header);
  if (static_cast<CardKind>(kind) == CardKind::kUser) {
    items += Item("YHH", kUserNumber, header) + Item("KGNBZ", kRecordMask, header);
    items += kRecordMask.Get(image) != 0
                 ? Item("GML", kPurchaseAmount, record) + Item("GMCS", kPurchaseCount, record)
                 : Item("CZL", kAmountWithoutRecords, record);
  } else {
    items += Item("KGNBZ", kFunction, header);
  }
  return items + "KM#" + KindName(kind) + '|';
}

std::string_view WaterGasXieYi::ImageDigits(std::string_view image_text) {
  return image_text.substr(image_text.find(kImageKey) + kImageKey.size());
}

WaterGasXieYi::Block WaterGasXieYi::Header(CardKind kind) const {
  Block header{};
  kUnitCode.Put(header, values_.DWBM);
  PutDate(header, kCardDateAt, values_);
  kKind.Put(header, static_cast<uint8_t>(kind));
  return header;
}

WaterGasXieYi::Block WaterGasXieYi::PurchaseRecord(size_t index) const {
  const CardValues::Purchase& purchase = values_.purchases[index];
  Block record{};
  kRecordMark.Put(record);
  PutDate(record, kRecordDateAt, values_);
  PutWrapped(kPurchaseCount, record, purchase.GMCS);
  kPurchaseAmount.Put(record, purchase.GML);
  PutLimits(record, kRecordLimitsAt, purchase);
  if (index == 0) kFirstRecordMark.Put(record);
  return record;
}

uint8_t WaterGasXieYi::RecordMask() const {
  int mask = 0;
  for (size_t i = 0; i < values_.purchases.size(); ++i) {
    if (values_.purchases[i].GML != 0) mask |= 1 << i;
  }
  return LowByte(mask);
}

std::string WaterGasXieYi::Sealed(const Block& block) const {
  const std::string digits = ToHex(Slice(block, 0, kBlockSize - 1));
  CCRC8 crc;
  crc.Calc(digits, seed_);
  return digits + ByteToHex(crc.Get());
}

}  // namespace vorn::codec
