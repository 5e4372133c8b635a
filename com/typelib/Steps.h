// Used by the build, and by no server. A type library is compiled by widl, whose files Windows
// is known to read. Wine's CreateTypeLib2 will not do: it leaves out fields that only Windows uses.
#pragma once

#include <string>
#include <vector>

#include "com/Description.h"

namespace vorn::com {

// What is done before and after widl. Gives the program's exit status, and prints why when that is
// not 0.
//
//   describe IDL_FILE
//   finish COMPILED_FILE TYPE_LIBRARY_FILE
int RunStep(const LibraryDescription& library, const std::vector<std::string>& arguments);

}  // namespace vorn::com
