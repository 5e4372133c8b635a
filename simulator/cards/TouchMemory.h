// iButtons as the 1-Wire bus sees them, a byte at a time.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string_view>

#include "common/Bytes.h"
#include "simulator/Faults.h"
#include "simulator/cards/Card.h"

namespace vorn::sim {

// What every family can do: give its ROM number, and be selected for one command. By itself it
// stands for a family that has no other use to us.
class TouchMemory : public Card {
 public:
  explicit TouchMemory(uint8_t family);

  void PowerOff() override { phase_ = Phase::kSilent; }

  // The reset pulse, after which the device waits to be selected.
  void Reset();
  void Select() { phase_ = Phase::kCommand; }

  // What the wire carries while the master sends a byte: the device can only pull bits low.
  uint8_t Exchange(uint8_t sent);

  // Family code, the serial number 0A 1B 2C 3D 4E 5F, and their CRC.
  std::array<uint8_t, 8> rom;

 protected:
  // Called for each byte that the master sends, with all of the command so far.
  virtual void Hear(ByteView /*command*/) {}

  // Announces the step that a command is. Its fault lasts until the next reset.
  void Begin(std::string_view step) { fault_ = Faults().Step(step); }
  bool KeepsWrites() const {
    return fault_ != Fault::kWriteIgnored && fault_ != Fault::kCardPulled;
  }

  // Queues bytes for the master to read. The device hears nothing while it talks.
  void Say(ByteView bytes);

 private:
  enum class Phase { kSilent, kRomCommand, kCommand };

  Phase phase_ = Phase::kSilent;
  Fault fault_ = Fault::kNone;
  Bytes heard_;
  std::deque<uint8_t> reply_;
};

// Three subkeys, each an identifier, a password and 48 bytes behind it, and an open scratchpad.
// Under a wrong password a read gives noise and a write is ignored. It starts with zeros in all.
class DS1991 : public TouchMemory {
 public:
  struct SubKey {
    std::array<uint8_t, 8> identifier{};
    std::array<uint8_t, 8> password{};
    std::array<uint8_t, 48> data{};
  };

  DS1991() : TouchMemory(0x02) {}

  std::array<SubKey, 3> subkeys{};
  std::array<uint8_t, 64> scratchpad{};

 private:
  void Hear(ByteView command) override;
  void HearSubKeyCommand(uint8_t code, SubKey& subkey, size_t offset, ByteView rest);
};

// 128 bytes that anyone can read. A block of 8 is written only with the SHA-1 code that proves
// knowledge of the secret. It starts with zeros in both.
class DS1961 : public TouchMemory {
 public:
  DS1961() : TouchMemory(0x33) {}

  std::array<uint8_t, 128> memory{};
  std::array<uint8_t, 8> secret{};
  bool secret_protected = false;

 private:
  void Hear(ByteView command) override;
  Bytes AddressRegisters() const;
  void LoadSecret(ByteView registers);
  void CopyScratchpad(ByteView registers, ByteView code);
  Bytes ExpectedCode() const;

  std::array<uint8_t, 8> scratchpad_{};
  uint8_t target_ = 0;
  bool scratchpad_full_ = false;
};

}  // namespace vorn::sim
