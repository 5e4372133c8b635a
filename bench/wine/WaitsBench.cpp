// The processor time that the built card library takes while a reader keeps it waiting: one that
// answers late, and one that never answers, so that the library gives up.
#include <windows.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "bench/wine/ProcessorTime.h"
#include "include/VornMeter.h"
#include "platform/Clock.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/readers/SerialReader.h"
#include "simulator/readers/UsbReaders.h"
#include "tests/support/Support.h"
#include "tests/support/wine/NullModem.h"
#include "tests/support/wine/UsbPipe.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;
using Lateness = std::optional<platform::Duration>;  // Nothing for a reader that never answers.

constexpr double kMostPercentBusy = 5;

// A FILETIME counts in 100 ns, and its low half alone wraps after seven minutes.
sim::Reply Delayed(sim::Reply reply, Lateness lateness) {
  if (!lateness) return {};
  reply.delay += *lateness;
  return reply;
}

class LateSerialReader final : public sim::SerialDevice {
 public:
  explicit LateSerialReader(Lateness lateness) : lateness_(lateness) {}

  sim::Reply Receive(uint8_t byte, int32_t baud) override {
    return Delayed(sim::SerialReader().Receive(byte, baud), lateness_);
  }
  void HangUp() override { sim::SerialReader().HangUp(); }

 private:
  Lateness lateness_;
};

class LateUsbReader final : public sim::UsbFunction {
 public:
  LateUsbReader(sim::UsbFunction& reader, Lateness lateness)
      : reader_(reader), lateness_(lateness) {}

  sim::Reply Receive(ByteView message) override {
    return Delayed(reader_.Receive(message), lateness_);
  }
  void HangUp() override { reader_.HangUp(); }

 private:
  sim::UsbFunction& reader_;
  Lateness lateness_;
};

struct Wait {
  int reader_type;
  const char* reader;
  Lateness lateness;
  int32_t length;  // Of the read, which takes an exchange for every byte on a serial reader.
};

// The reader of the type, late or silent, on its port or pipe for as long as this lives.
class Plugged {
 public:
  explicit Plugged(const Wait& wait) {
    SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器类型=" + std::to_string(wait.reader_type));
    if (wait.reader_type == 0) {
      cable_.emplace(serial_.emplace(wait.lateness));
    } else {
      const bool hid = wait.reader_type == 5;
      sim::UsbFunction& firmware =
          hid ? static_cast<sim::UsbFunction&>(sim::HidReader()) : sim::UsbReader();
      pipe_.emplace(hid ? platform::DeviceClass::kHid : platform::DeviceClass::kUsb,
                    usb_.emplace(firmware, wait.lateness));
    }
  }

 private:
  std::optional<LateSerialReader> serial_;
  std::optional<LateUsbReader> usb_;
  std::optional<NullModem> cable_;
  std::optional<UsbPipe> pipe_;
};

int32_t ReadAnAt24c02(int32_t length) {
  std::array<uint8_t, VORN_IMAGE_SIZE> image{};
  return ReadCard(NullModem::kPort, VORN_AT24C02, 0, length, image.data());
}

// The simulated reader answers on threads of this process, so its own small share is counted too.
bool Measure(const Wait& wait) {
  sim::Slot().Insert<sim::At24c02>();
  const Plugged reader(wait);
  const Milliseconds busy_before = ProcessorTime();
  const platform::Duration begun = platform::Elapsed();
  const int32_t result = ReadAnAt24c02(wait.length);
  const Milliseconds waited = platform::Elapsed() - begun;
  const double percent = 100 * (ProcessorTime() - busy_before) / waited;

  std::printf("Waiting for a %s reader that ", wait.reader);
  if (wait.lateness) {
    std::printf("answers %.0f ms late", Milliseconds(*wait.lateness).count());
  } else {
    std::printf("never answers");
  }
  std::printf(": %.1f%% of a core for %.1f s; the limit is %.0f%%\n", percent, waited / 1s,
              kMostPercentBusy);
  if (result != (wait.lateness ? VORN_OK : VORN_TRANSFER_FAILED)) {
    std::printf("  The read ended with %d\n", result);
    return false;
  }
  return percent < kMostPercentBusy;
}

// The first call loads what every later one finds loaded.
void ReadOnce() {
  sim::Slot().Insert<sim::At24c02>();
  const Plugged reader({3, "USB", 0ms, 8});
  ReadAnAt24c02(8);
}

}  // namespace
}  // namespace vorn::test

int main() {
  using namespace vorn::test;
  const Wait waits[] = {
      {0, "serial", 20ms, 48},       {0, "serial", std::nullopt, 48}, {3, "USB", 120ms, 256},
      {3, "USB", std::nullopt, 256}, {5, "HID", 300ms, 256},          {5, "HID", std::nullopt, 256},
  };
  ReadOnce();
  bool within_limits = true;
  for (const Wait& wait : waits) within_limits = Measure(wait) && within_limits;
  return within_limits ? 0 : 1;
}
