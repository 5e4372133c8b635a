#include "cardlib/cards/formats/Tariff.h"

#include <optional>

#include "common/Date.h"

namespace vorn::cardlib {

void TariffStart::Put(ByteSpan image, double date, int32_t code) const {
  RequireZero(Guarded(code, [&] {
    const CivilTime time = DecodeDate(date);
    const uint8_t digits[] = {IntToBcd(time.year % 2000), IntToBcd(time.month), IntToBcd(time.day),
                              IntToBcd(time.hour)};
    CopyBytes(digits, image, at);
    return VORN_OK;
  }));
}

double ReadingDay::Get(ByteView image) const {
  const auto part = [&](size_t i) { return Digits{Hi(at + i), 2}.GetStrict(image); };
  const std::optional<double> date = EncodeDate({2000 + part(0), part(1), part(2)});
  if (!date) throw Refusal(VORN_ERROR);
  return *date;
}

}  // namespace vorn::cardlib
