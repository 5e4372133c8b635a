/*
 * Keeps the one Computer, built on first use and gone after ResetWorld().
 */
#include "simulator/Machine.h"

#include "simulator/World.h"

namespace vorn::sim {

Computer& Machine() { return TheOne<Computer>(); }

}  // namespace vorn::sim
