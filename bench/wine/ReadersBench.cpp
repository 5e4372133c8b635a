// What the built card library adds to its readers' own pauses, in time and in processor time.
#include <windows.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "bench/wine/ProcessorTime.h"
#include "include/VornMeter.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/meters/InfraredMeter.h"
#include "tests/support/wine/PluggedReader.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;

constexpr int kRounds = 9;
constexpr double kMostSlowdown = 1.1;
constexpr double kMostPercentBusy = 5;

// Two ticks, and two changes of speed.
constexpr Milliseconds kSerialPauses = 200ms + 2 * (34ms + 15ms);

void Check(bool condition) {
  if (!condition) throw std::runtime_error("An operation did not end as it should");
}

template <class Work>
Milliseconds Time(Work work) {
  const platform::Duration begun = platform::Elapsed();
  work();
  return platform::Elapsed() - begun;
}

// A FILETIME counts in 100 ns, and its low half alone wraps after seven minutes.
void ReadThroughLibrary(int32_t kind, int32_t expected) {
  std::array<uint8_t, VORN_IMAGE_SIZE> image{};
  Check(ReadCard(NullModem::kPort, kind, 0, VORN_CARD_SIZE, image.data()) == expected);
}

// The same 266 bytes each way, with nothing but Windows' own calls.
Milliseconds BareExchanges() {
  const platform::Handle port(CreateFileW(LR"(\\.\COM11)", GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                          OPEN_EXISTING, 0, nullptr));
  COMMTIMEOUTS timeouts{0, 0, 2000, 0, 0};
  Check(SetCommTimeouts(port.Get(), &timeouts));
  const auto exchange_at = [&](DWORD baud, const Bytes& bytes) {
    DCB state{};
    Check(GetCommState(port.Get(), &state));
    state.BaudRate = baud;
    Check(SetCommState(port.Get(), &state));
    return Time([&] {
      for (uint8_t byte : bytes) {
        DWORD count = 0;
        Check(WriteFile(port.Get(), &byte, 1, &count, nullptr));
        Check(ReadFile(port.Get(), &byte, 1, &count, nullptr) && count == 1);
      }
    });
  };
  const Milliseconds header = exchange_at(1200, Hex("52 0A 00 0000 0001 000000"));
  Bytes requests(VORN_CARD_SIZE, 0xFF);
  requests[0] = 'S';
  return header + exchange_at(19200, requests);
}

// The best of several rounds on each side, since other programs can only slow one down.
bool SerialRead() {
  sim::Slot().Insert<sim::At24c02>();
  const PluggedReader reader(0);
  Milliseconds library = 1h;
  Milliseconds bare = 1h;
  for (int round = 0; round < kRounds; ++round) {
    library = std::min(library, Time([] { ReadThroughLibrary(VORN_AT24C02, 0); }));
    bare = std::min(bare, BareExchanges());
  }
  const double ratio = library / (kSerialPauses + bare);
  std::printf("Serial read of 256 bytes: %.0f ms, %.3f times its pauses (%.0f ms) and the bare ",
              library.count(), ratio, kSerialPauses.count());
  std::printf("exchanges (%.0f ms); the limit is %.1f\n", bare.count(), kMostSlowdown);
  return ratio <= kMostSlowdown;
}

bool WaitForKey(int type, const char* name) {
  sim::InfraredMeter().key_pressed_after.reset();
  const PluggedReader reader(type);
  const Milliseconds before = ProcessorTime();
  const Milliseconds waited = Time([] { ReadThroughLibrary(VORN_INFRARED_LONG, -1); });
  const double percent = 100 * (ProcessorTime() - before) / waited;
  std::printf(
      "Waiting for a meter's key, %s reader: %.1f%% of a core for %.1f s; the limit is %.0f%%\n",
      name, percent, waited / 1s, kMostPercentBusy);
  return percent < kMostPercentBusy;
}

// The first window of a process loads its fonts, which is no part of waiting.
void ShowFirstPrompt() {
  const PluggedReader reader(3);
  ReadThroughLibrary(VORN_INFRARED_LONG, 0);
}

}  // namespace
}  // namespace vorn::test

int main() {
  using namespace vorn::test;
  try {
    ShowFirstPrompt();
    const std::array within_limits{SerialRead(), WaitForKey(0, "serial"), WaitForKey(3, "USB"),
                                   WaitForKey(5, "HID")};
    return std::ranges::count(within_limits, false) == 0 ? 0 : 1;
  } catch (const std::exception& error) {
    std::puts(error.what());
    return 1;
  }
}
