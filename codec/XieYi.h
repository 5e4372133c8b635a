#pragma once

#include <string>
#include <string_view>

namespace vorn::codec {

// A card protocol. The builders give the text that tells a host what to write where on the card,
// and throw on a value that does not fit.
class XieYi {
 public:
  virtual ~XieYi() = default;

  virtual std::string BuildSettingImage() const = 0;
  virtual std::string BuildClearImage() const = 0;
  virtual std::string BuildMeterChangeImage() const = 0;
  virtual std::string BuildUserImage() const = 0;
  virtual std::string BuildPresetImage() const = 0;
  virtual std::string BuildTestImage() const = 0;

  // What the card says, from the hexadecimal digits at the start of the text. Throws when there are
  // too few of them.
  virtual std::string DecodeImage(std::string_view text) const = 0;
};

}  // namespace vorn::codec
