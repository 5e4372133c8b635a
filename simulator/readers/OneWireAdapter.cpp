#include "simulator/readers/OneWireAdapter.h"

#include "simulator/World.h"

namespace vorn::sim {

OneWireAdapter& TouchReader() { return TheOne<OneWireAdapter>(); }

}  // namespace vorn::sim
