// One object of the COM class Tessmeter, free of COM. touchcard/Tessmeter.h says what the members
// do. A failed COM call throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vorn::control {

class TouchLibrary {
 public:
  // The properties that ReadCard() sets.
  struct Card {
    std::string MeterCode;
    int16_t CardWater = 0;
    int16_t RemainNum = 0;
    std::string MeterStat;
    std::string GateState;
  };

  // Throws when the class is not registered. The body is in win32/, or natively in the simulator.
  static std::unique_ptr<TouchLibrary> Create();

  virtual ~TouchLibrary() = default;

  virtual bool InitControl() = 0;
  virtual bool ReadCard() = 0;
  virtual bool WriteNewMeter(std::string_view type, int16_t size, std::string_view code,
                             int16_t alarm, int16_t prepurchase, int16_t overdraft) = 0;
  virtual bool WriteUserCard(std::string_view code) = 0;
  virtual bool SaleWater(int16_t amount) = 0;
  virtual bool DeleteWater(std::string_view code, std::string_view type, int16_t size,
                           int16_t amount) = 0;

  virtual Card Properties() = 0;
  virtual std::string ErrorInfo() = 0;
};

}  // namespace vorn::control
