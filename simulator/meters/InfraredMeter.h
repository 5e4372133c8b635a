#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "common/Bytes.h"
#include "simulator/Cable.h"
#include "simulator/Faults.h"

namespace vorn::sim {

// A meter in front of the reader's infrared head. It holds the sample keys, and lets only a host
// that answers its challenge at its memory. Out of turn it is silent.
class KeyPressMeter {
 public:
  static constexpr size_t kBlockSize = 64;

  // Its opening, once the user has pressed the key.
  Reply Wake();

  // Takes a command ('F', 'r' or 'w', length, start and filling) and gives the challenge.
  Bytes Command(ByteView command, bool long_form);

  // The same for a reader that names the range only later, or never asks the host.
  Bytes Challenge();
  bool Select(bool write, size_t start, size_t length);

  Bytes RightAnswer() const;
  bool Answer(ByteView answer);

  bool AwaitsAnswer() const { return stage_ == Stage::kChallenged; }
  bool Sends() const { return stage_ == Stage::kOpen && !write_; }
  bool Takes() const { return stage_ == Stage::kOpen && write_; }

  // Up to `most` further bytes of the range, followed by their check byte.
  Bytes Send(size_t most);

  // Data followed by their check byte; what lies beyond the range is dropped. Gives its letter.
  Bytes Take(ByteView block, Fault fault);

  void Sleep() { stage_ = Stage::kAsleep; }

  // Announces a step of the exchange. For a meter, a pulled card is a head that was moved away.
  Fault Step(std::string_view name);

  static uint8_t CheckOf(ByteView data);

  Bytes memory = Bytes(512);
  std::optional<platform::Duration> key_pressed_after = std::chrono::milliseconds(500);
  uint8_t model = 0x40;           // The third byte of its opening.
  uint8_t acknowledgement = 'Z';  // With any other letter it keeps what it held.

  // The range of the last command.
  size_t start = 0;
  size_t length = 0;

 private:
  enum class Stage { kAsleep, kAwake, kChallenged, kOpen };

  Stage stage_ = Stage::kAsleep;
  Bytes challenge_{0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE};
  bool write_ = false;
  size_t moved_ = 0;
};

KeyPressMeter& InfraredMeter();

}  // namespace vorn::sim
