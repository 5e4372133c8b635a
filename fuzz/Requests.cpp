// A billing host's request, in either notation, through every card method of the control.
#include <exception>

#include "control/Shell.h"
#include "fuzz/Input.h"
#include "fuzz/World.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vorn;
  fuzz::Input input(data, size);
  const uint8_t method = input.Byte();
  const std::string request = input.Rest();
  fuzz::SetUpCounter();
  try {
    switch (method % 4) {
      case 0:
        control::ReadCard(request);
        break;
      case 1:
        control::WriteCard(request);
        break;
      case 2:
        control::ReadCard_ID(request);
        break;
      default:
        control::WriteFunctionCard(request);
        break;
    }
  } catch (const std::exception&) {
    // The COM shell answers this as a failed call.
  }
  cardlib::StopLibrary();
  return 0;
}
