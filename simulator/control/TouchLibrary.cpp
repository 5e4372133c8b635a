// The control's way to Tessmeter without COM. The calls go to the real facade, and are noted in
// Outside() on the way: a script that throws stands for a failed COM call.
#include "control/adapters/TouchLibrary.h"

#include "simulator/Scripted.h"
#include "touchcard/Tessmeter.h"

namespace vorn::control {
namespace {

void Note(const std::string& member, std::vector<sim::Argument> arguments = {}) {
  sim::Outside().Answer("Tessmeter." + member, std::move(arguments));
}

sim::Argument Text(std::string_view text) { return std::string(text).c_str(); }

class DirectTouchLibrary : public TouchLibrary {
 public:
  bool InitControl() override {
    Note("InitControl");
    return facade_.InitControl();
  }

  bool ReadCard() override {
    Note("ReadCard");
    return facade_.ReadCard();
  }

  bool WriteNewMeter(std::string_view type, int16_t size, std::string_view code, int16_t alarm,
                     int16_t prepurchase, int16_t overdraft) override {
    Note("WriteNewMeter", {Text(type), size, Text(code), alarm, prepurchase, overdraft});
    return facade_.WriteNewMeter(type, size, code, alarm, prepurchase, overdraft);
  }

  bool WriteUserCard(std::string_view code) override {
    Note("WriteUserCard", {Text(code)});
    return facade_.WriteUserCard(code);
  }

  bool SaleWater(int16_t amount) override {
    Note("SaleWater", {amount});
    return facade_.SaleWater(amount);
  }

  bool DeleteWater(std::string_view code, std::string_view type, int16_t size,
                   int16_t amount) override {
    Note("DeleteWater", {Text(code), Text(type), size, amount});
    return facade_.DeleteWater(code, type, size, amount);
  }

  Card Properties() override {
    Note("Properties");
    return {facade_.MeterCode, facade_.CardWater, facade_.RemainNum, facade_.MeterStat,
            facade_.GateState};
  }

  std::string ErrorInfo() override { return facade_.ErrorInfo; }

 private:
  touchcard::Tessmeter facade_;
};

}  // namespace

std::unique_ptr<TouchLibrary> TouchLibrary::Create() {
  Note("Create");
  return std::make_unique<DirectTouchLibrary>();
}

}  // namespace vorn::control
