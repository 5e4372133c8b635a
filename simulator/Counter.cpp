/*
 * Gives C hosts two calls that meet only in the shared card slot; the meter is new each time.
 */
#include "simulator/Counter.h"

#include "simulator/cards/MemoryCards.h"
#include "simulator/meters/CardMeters.h"

using namespace vorn::sim;

void SimInsertFactorySle4442() { Slot().Insert<Sle4442>(); }

int32_t SimElectricMeterTakesCard(int32_t used) {
  ElectricMeter meter;
  meter.used = used;
  auto* card = Slot().Find<Sle4442>();
  return card != nullptr && meter.TakeCard(card->memory) ? meter.total_bought : -1;
}
