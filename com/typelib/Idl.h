#pragma once

#include <string>

#include "com/Description.h"
#include "com/typelib/Names.h"

namespace vorn::com {

// The library in the interface definition language, with the names that `names` gives.
std::string IdlOf(const LibraryDescription& library, Names& names);

}  // namespace vorn::com
