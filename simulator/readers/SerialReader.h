#pragma once

#include <cstddef>
#include <cstdint>

#include "simulator/Faults.h"
#include "simulator/SerialLine.h"

namespace vorn::sim {

// The serial reader: a slot for memory cards, and an infrared head. It does not hear a byte that
// comes at the wrong speed, and gives a command up when the host falls silent.
class SerialCardReader : public SerialDevice {
 public:
  Reply Receive(uint8_t byte, int32_t baud) override;
  void HangUp() override;

  bool long_form = true;  // The form of the infrared exchange that it speaks.

 private:
  enum class Stage { kIdle, kHeader, kVerdict, kFiller, kData, kFrame };

  int32_t ExpectedBaud() const;
  Reply Begin(uint8_t byte, int32_t baud);
  Bytes Continue(uint8_t byte);

  Bytes EndHeader();
  Bytes Verdict();
  void BeginData();
  Bytes MoveData(uint8_t byte);
  bool StoreByte(size_t index, uint8_t byte);
  Bytes PassToMeter();

  Stage stage_ = Stage::kIdle;
  platform::Duration last_heard_{0};
  Bytes message_;  // The header or the infrared frame so far.
  Bytes data_;     // What is being read, or the new code.
  size_t moved_ = 0;
  Fault fault_ = Fault::kNone;
};

SerialCardReader& SerialReader();

}  // namespace vorn::sim
