#include "cardlib/cards/setting/SettingCard.h"

#include <algorithm>
#include <optional>

#include "common/Date.h"
#include "platform/CodePage.h"

namespace vorn::cardlib {

SettingCard& SettingCard::Then(int32_t start, int32_t length) {
  ranges_.push_back({start, length});
  return *this;
}

SettingCard& SettingCard::InLongForm() {
  kind_ = CardKind::kInfraredLong;
  return *this;
}

SettingCard& SettingCard::Scrambled() {
  scrambled_ = true;
  return *this;
}

SettingCard& SettingCard::Byte(size_t at, int64_t value) { return Put(U8{at}, LowByte(value)); }

SettingCard& SettingCard::Bcd(size_t at, std::initializer_list<int> values) {
  for (const int value : values) Put(Digits{Hi(at++), 2}, value);
  return *this;
}

SettingCard& SettingCard::Copy(size_t at, ByteView bytes) {
  CopyBytes(bytes, image_, at);
  return *this;
}

CardImage SettingCard::SealedImage() const {
  CardImage image = image_;
  std::for_each(seals_.rbegin(), seals_.rend(), [&](const auto& seal) { seal(image); });
  return image;
}

int32_t Within(int32_t value, int32_t low, int32_t high, int32_t code) {
  RequireInRange(value, low, high, code);
  return value;
}

uint8_t ModeByte(int32_t mode, std::initializer_list<uint8_t> bytes) {
  return std::data(bytes)[Within(mode, 0, static_cast<int32_t>(bytes.size()) - 1, VORN_BAD_MODE)];
}

double DateOf(std::string_view text, int32_t code) {
  const std::optional<double> date = ParseDateTime(platform::FromGbk(text));
  if (!date) throw Refusal(code);
  return *date;
}

int YearDigits(int year, int32_t code) { return Within(year - 2000, 0, 99, code); }

}  // namespace vorn::cardlib
