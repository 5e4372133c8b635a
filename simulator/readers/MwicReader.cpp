#include "simulator/readers/MwicReader.h"

#include "simulator/World.h"

namespace vorn::sim {

ContactReader& MwicReader() { return TheOne<ContactReader>(); }

}  // namespace vorn::sim
