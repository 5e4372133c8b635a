#pragma once

#include <cstdint>
#include <string_view>

namespace vorn::codec {

// A checksum over the bytes that a text gives as hexadecimal digits.
class CCRC {
 public:
  virtual ~CCRC() = default;

  virtual void Calc(std::string_view hex, uint8_t seed) = 0;
  virtual uint8_t Get() const = 0;
  virtual void Reset() = 0;
};

// The 1-Wire CRC-8. The seed is added to the first byte; the register always starts at 0.
class CCRC8 : public CCRC {
 public:
  // Ignores an odd last character, and throws on any other that is no digit.
  void Calc(std::string_view hex, uint8_t seed) override;
  uint8_t Get() const override { return register_; }
  void Reset() override { register_ = 0; }

 private:
  uint8_t register_ = 0;
};

}  // namespace vorn::codec
