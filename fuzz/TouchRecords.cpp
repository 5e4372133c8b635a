// The record text on a touch-memory card, as a meter may have left it.
#include <exception>

#include "fuzz/Input.h"
#include "touchcard/RecordParser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorn;
  fuzz::Input input(data, size);
  const uint8_t flags = input.Byte();
  const std::string text = input.Rest();
  touchcard::RecordValues values;
  try {
    touchcard::ParseCardRecord(
        text, {.is_ds1961 = (flags & 1) != 0, .has_function_version = (flags & 2) != 0}, values);
  } catch (const std::exception&) {
    // The facade answers this as a failed call.
  }
  return 0;
}
