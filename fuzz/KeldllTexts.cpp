// The one entry point of keldll, with a parameter text of the fuzzer's choosing.
#include <memory>

#include "include/keldll.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Exactly as large as the text, so that writing past it is caught: the decode overwrites it.
  const auto parameters = std::make_unique<char[]>(size + 1);
  std::copy(data, data + size, parameters.get());
  parameters[size] = '\0';
  keldll(parameters.get());
  return 0;
}
