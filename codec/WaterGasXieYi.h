#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "codec/XieYi.h"

namespace vorn::codec {

enum class CardKind : uint8_t {
  kBlank = 0,
  kSetting = 1,
  kClear = 2,
  kMeterChange = 3,
  kUser = 4,
  kTest = 5,
  kPreset = 7,
};

// What goes on a card, named as hosts name it. The numbers are as wide as a host may write them, so
// that one too large for its field is seen and refused.
struct CardValues {
  struct Purchase {
    int64_t GML = 0;   // The amount. With 0 the record is absent.
    int64_t GMCS = 0;  // The purchase count.
    int64_t BJL = 0;
    int64_t GFL = 0;
    int64_t TJL = 0;
  };

  int64_t DWBM = 0;  // The unit code.
  int64_t YEAR = 0;
  int64_t MONTH = 0;
  int64_t DAY = 0;
  int64_t KGNBZ = 0;  // The card's function.
  int64_t YHH = 0;    // The user number.
  int64_t CZL = 0;    // The amount of a preset card.

  // A setting card has these, and BJL, GFL and TJL of the first purchase.
  int64_t BH1 = 0;
  int64_t BB = 0;
  int64_t MCKD = 0;

  std::array<Purchase, 5> purchases;
};

// The water and gas protocol: blocks of 16 bytes, each closed by a seeded check byte.
class WaterGasXieYi : public XieYi {
 public:
  WaterGasXieYi(const CardValues& values, uint8_t seed) : values_(values), seed_(seed) {}

  std::string BuildSettingImage() const override;
  std::string BuildClearImage() const override;
  std::string BuildMeterChangeImage() const override;
  std::string BuildUserImage() const override;
  std::string BuildPresetImage() const override;
  std::string BuildTestImage() const override;
  std::string BuildBlankImage() const;

  // Takes 32 bytes. It reports whatever they hold, and does not test their check bytes.
  std::string DecodeImage(std::string_view text) const override;

  // The hexadecimal digits in a builder's text, and what follows them.
  static std::string_view ImageDigits(std::string_view image_text);

 private:
  using Block = std::array<uint8_t, 16>;

  Block Header(CardKind kind) const;
  Block PurchaseRecord(size_t index) const;
  uint8_t RecordMask() const;

  // The block's digits with its check byte.
  std::string Sealed(const Block& block) const;

  CardValues values_;
  uint8_t seed_;
};

}  // namespace vorn::codec
