#include "simulator/scripting/Hardware.h"

#include <stdexcept>

#include "simulator/cards/MemoryCards.h"

namespace vorn::sim {
namespace {

void PresentCard(WaterMeter& meter) {
  auto* card = Slot().Find<Sle4442>();
  if (card == nullptr || !meter.TakeCard(card->memory)) {
    throw std::runtime_error("The meter refuses the card");
  }
}

}  // namespace

void Hardware::InsertBlankCard() { Slot().Insert<Sle4442>(); }

void Hardware::UseWater(int32_t cubic_metres) {
  PresentCard(meter_);
  meter_.used += 10 * cubic_metres;
  PresentCard(meter_);
}

}  // namespace vorn::sim
