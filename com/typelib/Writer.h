// Part of the build, and not of any server. The IDL compiler of MinGW rejects Chinese names, so
// type libraries are made through Windows' own interface for that.
#pragma once

#include "com/Description.h"

namespace vorn::com {

// Gives the program's exit status, and prints why when that is not 0.
int WriteTypeLibrary(const LibraryDescription& description, const wchar_t* file_name);

}  // namespace vorn::com
