#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "simulator/Faults.h"
#include "simulator/UsbBus.h"

namespace vorn::sim {

// What the USB and the HID reader share: their frames, and the commands for every kind of card. A
// malformed frame gets no reply, and a command that cannot be carried out one that starts with 80.
class FrameReader : public UsbFunction {
 public:
  void HangUp() override;

  // Lets a test play other firmware. It sees each reply before its length and check byte are set.
  std::function<void(Bytes& reply)> quirk;

 protected:
  // The bytes between a reply's operation and its check byte.
  using Body = std::optional<Bytes>;

  Reply Answer(ByteView frame);

  // Whether the meter's key is pressed. If so, the reply waits for that; if not, there is none.
  bool AwaitKey();

  void MeterStep(std::string_view name);
  Fault fault() const { return fault_; }

  static Bytes Inverted(ByteView bytes);
  static Bytes Joined(Bytes head, ByteView tail);

 private:
  virtual Body Relay(uint8_t operation, ByteView parameters) = 0;

  Body Dispatch(uint8_t target, uint8_t operation, ByteView parameters);
  Body OnMemoryCard(bool sle4442, uint8_t operation, ByteView parameters);
  Body OnSecurityCode(uint8_t operation, ByteView code);
  Body OnT5557(uint8_t operation, ByteView parameters);
  Body OnS50(uint8_t operation, ByteView parameters);
  bool Step(std::string_view name);

  Fault fault_ = Fault::kNone;
  std::optional<platform::Duration> delay_;
  Bytes key_a_;
  Bytes key_b_;
};

}  // namespace vorn::sim
