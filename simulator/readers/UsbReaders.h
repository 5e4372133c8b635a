#pragma once

#include "simulator/readers/FrameReader.h"

namespace vorn::sim {

// The reader with a driver. It passes messages to a meter and keeps the answer until it is fetched.
class DriverReader : public FrameReader {
 public:
  static constexpr char kPath[] = R"(\\?\usb#vid_0471&pid_0551#1)";

  Reply Receive(ByteView message) override;

 private:
  Body Relay(uint8_t operation, ByteView parameters) override;
  void PassOn(ByteView payload);

  Bytes from_meter_;
};

// The HID reader. It talks to a meter by itself, and needs the host only for a write's challenge.
class DriverlessReader : public FrameReader {
 public:
  static constexpr char kPath[] = R"(\\?\hid#vid_5131&pid_2007#1)";

  Reply Receive(ByteView report) override;

 private:
  Body Relay(uint8_t operation, ByteView parameters) override;
  Body ReadMeter(ByteView parameters);
  Body WriteMeter(ByteView parameters);

  // What the host has sent for the meter so far, and the address of its first byte.
  Bytes gathered_;
  size_t gathered_at_ = 0;
};

DriverReader& UsbReader();
DriverlessReader& HidReader();

}  // namespace vorn::sim
