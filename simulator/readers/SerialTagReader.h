#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "simulator/Faults.h"
#include "simulator/SerialLine.h"

namespace vorn::sim {

// The T5557 reader that tagrd32 drives. It is silent at any speed but 9600 baud and after a frame
// that is not sound. It notices a write that the tag refuses, but not one that is lost.
class SerialTagReader : public SerialDevice {
 public:
  static constexpr uint8_t kRefused = 1;  // The status of every command that it cannot carry out.

  Reply Receive(uint8_t byte, int32_t baud) override;
  void HangUp() override { frame_.clear(); }

  std::array<uint8_t, 40> store{};
  int beeps = 0;

 private:
  // The reply's data, or nothing when the command is refused.
  std::optional<Bytes> Execute(uint8_t command, ByteView parameters, Fault fault);
  std::optional<Bytes> AccessStore(ByteView parameters, bool write, Fault fault);

  Bytes frame_;
};

SerialTagReader& TagReader();

}  // namespace vorn::sim
