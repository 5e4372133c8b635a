#include "com/typelib/Steps.h"

#include <cstdio>

#include "com/typelib/Idl.h"
#include "platform/Files.h"

namespace vorn::com {

int RunStep(const LibraryDescription& library, const std::vector<std::string>& arguments) try {
  Names names;
  const std::string idl = IdlOf(library, names);
  if (arguments.at(0) == "describe") {
    platform::SaveFile(arguments.at(1), idl);
  } else {
    const std::string compiled = platform::LoadFile(arguments.at(1)).value();
    platform::SaveFile(arguments.at(2), names.Restore(AsBytes(compiled), library.info.locale));
  }
  return 0;
} catch (const std::exception& error) {
  std::fprintf(stderr, "The type library was not written: %s\n", error.what());
  return 1;
}

}  // namespace vorn::com
