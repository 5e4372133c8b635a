/*
 * Plays iButtons on the 1-Wire bus. The master's bytes enter through Exchange(), which gathers
 * them and passes the whole command so far to the family's Hear(). There Begin() announces the
 * step and fetches its fault, and Say() queues a reply that later calls of Exchange() hand out. A
 * DS1961 write takes several commands, so its target and scratchpad outlive Reset(), which clears
 * command, reply and fault.
 */
#include "simulator/cards/TouchMemory.h"

#include <bit>

#include "common/Crc8.h"

namespace vorn::sim {
namespace {

constexpr uint8_t kReadRom = 0x33;
constexpr uint8_t kSkipRom = 0xCC;

// A command begins with its code and two address bytes.
constexpr size_t kHeaderSize = 3;

constexpr uint8_t kReadSubKey = 0x66;
constexpr uint8_t kWriteSubKey = 0x99;
constexpr uint8_t kWritePassword = 0x5A;
constexpr uint8_t kReadOpenScratchpad = 0x69;
constexpr uint8_t kWriteOpenScratchpad = 0x96;
constexpr size_t kSubKeyDataOffset = 0x10;

constexpr uint8_t kReadMemory = 0xF0;
constexpr uint8_t kWriteScratchpad = 0x0F;
constexpr uint8_t kReadScratchpad = 0xAA;
constexpr uint8_t kCopyScratchpad = 0x55;
constexpr uint8_t kLoadFirstSecret = 0x5A;
constexpr uint8_t kSecretAddress = 0x80;
constexpr std::array<uint8_t, 1> kProgrammed{0xAA};
constexpr std::array<uint8_t, 1> kCodeRefused{0x00};

// The chip's SHA-1 engine: 80 steps over one block, read out from the last word, low byte first.
Bytes Sha1Engine(ByteView block) {
  std::array<uint32_t, 16> w{};
  for (size_t i = 0; i < 64; ++i) w[i / 4] = w[i / 4] << 8 | block[i];
  std::array<uint32_t, 5> h{0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
  for (size_t t = 0; t < 80; ++t) {
    const auto [a, b, c, d, e] = h;
    const uint32_t mixes[] = {(d ^ (b & (c ^ d))) + 0x5A827999, (b ^ c ^ d) + 0x6ED9EBA1,
                              ((b & c) | (d & (b | c))) + 0x8F1BBCDC, (b ^ c ^ d) + 0xCA62C1D6};
    h = {std::rotl(a, 5) + mixes[t / 20] + e + w[t % 16], a, std::rotl(b, 30), c, d};
    // Sixteen words serve as a ring: t + 13 is the word three steps back, and slot t is
    // overwritten only after use.
    w[t % 16] = std::rotl(w[(t + 13) % 16] ^ w[(t + 8) % 16] ^ w[(t + 2) % 16] ^ w[t % 16], 1);
  }
  Bytes code;
  // Unlike plain SHA-1, the starting values of h are not added. Byte 0 is the low byte of h[4],
  // byte 19 the high byte of h[0].
  for (size_t i = 0; i < 20; ++i) code.push_back(LowByte(h[4 - i / 4] >> 8 * (i % 4)));
  return code;
}

}  // namespace

TouchMemory::TouchMemory(uint8_t family) : rom{family, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E, 0x5F} {
  rom[7] = Crc8(Slice(rom, 0, 7));
}

void TouchMemory::Reset() {
  phase_ = Phase::kRomCommand;
  fault_ = Fault::kNone;
  heard_.clear();
  reply_.clear();
}

uint8_t TouchMemory::Exchange(uint8_t sent) {
  if (phase_ == Phase::kSilent) return sent;
  if (!reply_.empty()) {
    // The master sends FF to read. Any other byte masks the reply, as 0F over 3C gives 0C, and is
    // not heard as a command.
    sent &= reply_.front();
    reply_.pop_front();
  } else if (phase_ == Phase::kCommand) {
    heard_.push_back(sent);
    Hear(heard_);
  } else {
    // Set before Begin(), because a fault that pulls this card silences it in there, and a later
    // assignment would wake it again.
    phase_ = sent == kReadRom || sent == kSkipRom ? Phase::kCommand : Phase::kSilent;
    if (sent == kReadRom) {
      Begin("1-Wire read ROM");
      Say(rom);
    }
  }
  return sent;
}

void TouchMemory::Say(ByteView bytes) {
  Bytes arriving = Damage({bytes.begin(), bytes.end()}, fault_);
  // Missing bytes read as FF, the idle line, so a cut 8-byte reply is 4 bytes and four FF, and
  // later replies keep their place.
  arriving.resize(bytes.size(), 0xFF);
  reply_.insert(reply_.end(), arriving.begin(), arriving.end());
}

void DS1991::Hear(ByteView command) {
  if (command.size() < kHeaderSize || command[1] != LowByte(~command[2])) return;
  // Address 0x51 means subkey 1, offset 0x11; area 3 is the scratchpad.
  const size_t area = command[1] >> 6;
  const size_t offset = command[1] & 0x3F;
  const ByteView rest = command.subspan(kHeaderSize);
  if (area < subkeys.size()) {
    HearSubKeyCommand(command[0], subkeys[area], offset, rest);
  } else if (command[0] == kReadOpenScratchpad && rest.empty()) {
    Begin("DS1991 read scratchpad");
    Say(ByteView(scratchpad).subspan(offset));
  } else if (command[0] == kWriteOpenScratchpad) {
    if (rest.empty()) Begin("DS1991 write scratchpad");
    if (KeepsWrites() && offset + rest.size() <= scratchpad.size()) {
      CopyBytes(rest, scratchpad, offset);
    }
  }
}

void DS1991::HearSubKeyCommand(uint8_t code, SubKey& subkey, size_t offset, ByteView rest) {
  const bool sets_password = code == kWritePassword && offset == 0;
  const bool moves_data =
      (code == kReadSubKey || code == kWriteSubKey) && offset >= kSubKeyDataOffset;
  if (!sets_password && !moves_data) return;
  // True once per command, so the step counts once. The identifier is read out before the master's
  // next bytes are heard.
  if (rest.empty()) {
    Begin(sets_password         ? "DS1991 write password"
          : code == kReadSubKey ? "DS1991 read subkey"
                                : "DS1991 write subkey");
    Say(subkey.identifier);
  }
  if (rest.size() < 8) return;

  const bool proven = SameBytes(rest.first(8), sets_password ? subkey.identifier : subkey.password);
  const ByteView payload = rest.subspan(8);
  if (sets_password) {
    // Whoever echoes the identifier may take the subkey over, at the price of its data.
    if (!proven || !KeepsWrites()) return;
    // The data goes once the identifier matches, before the 16 new bytes come; a master that stops
    // here leaves it erased.
    if (payload.empty()) subkey.data = {};
    if (payload.size() == 16) {
      CopyBytes(payload.first(8), subkey.identifier);
      CopyBytes(payload.last(8), subkey.password);
    }
    return;
  }

  // Offset 0x14 leaves data[4] onwards, 44 bytes. The check against kSubKeyDataOffset above keeps
  // the subtraction from wrapping.
  const ByteSpan data = ByteSpan(subkey.data).subspan(offset - kSubKeyDataOffset);
  if (code == kWriteSubKey) {
    if (proven && KeepsWrites() && payload.size() <= data.size()) CopyBytes(payload, data);
  } else if (payload.empty()) {
    Bytes noise(data.size());
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(0xE7 + 89 * i * i);
    Say(proven ? ByteView(data) : noise);
  }
}

void DS1961::Hear(ByteView command) {
  const uint8_t code = command[0];
  const size_t size = command.size();
  if (code == kReadMemory && size == kHeaderSize && command[1] < memory.size() && command[2] == 0) {
    Begin("DS1961 read memory");
    Say(ByteView(memory).subspan(command[1]));
  } else if (code == kWriteScratchpad && size == kHeaderSize) {
    Begin("DS1961 write scratchpad");
    // Rounds down to a block of 8: 0x2B becomes 0x28.
    target_ = command[1] & 0xF8;
    scratchpad_full_ = false;
  } else if (code == kWriteScratchpad && size == kHeaderSize + 8 && command[2] == 0) {
    if (KeepsWrites()) CopyBytes(command.last(8), scratchpad_);
    scratchpad_full_ = true;
  } else if (code == kReadScratchpad && size == 1) {
    Begin("DS1961 read scratchpad");
    Say(AddressRegisters());
    Say(scratchpad_);
  } else if (code == kLoadFirstSecret && size == 4) {
    LoadSecret(command.last(3));
  } else if (code == kCopyScratchpad && size == 24) {
    CopyScratchpad(Slice(command, 1, 3), command.last(20));
  }
}

// The master must repeat these to have the scratchpad stored.
Bytes DS1961::AddressRegisters() const {
  return {target_, 0x00, LowByte(scratchpad_full_ ? 0x5F : 0x7F)};
}

void DS1961::LoadSecret(ByteView registers) {
  // The secret's address lies just past `memory`, so CopyScratchpad() refuses a target that is
  // meant for this.
  if (target_ != kSecretAddress || !SameBytes(registers, AddressRegisters())) return;
  Begin("DS1961 load secret");
  if (secret_protected) return;
  if (KeepsWrites()) secret = scratchpad_;
  Say(kProgrammed);
}

void DS1961::CopyScratchpad(ByteView registers, ByteView code) {
  if (target_ >= memory.size() || !SameBytes(registers, AddressRegisters())) return;
  Begin("DS1961 copy scratchpad");
  // Worked out before the copy, because the code covers the old content of the page.
  const bool proven = SameBytes(code, ExpectedCode());
  if (proven && KeepsWrites()) CopyBytes(scratchpad_, memory, target_);
  Say(proven ? kProgrammed : kCodeRefused);
}

Bytes DS1961::ExpectedCode() const {
  Bytes block(64);
  CopyBytes(Slice(secret, 0, 4), block, 0);
  // Target 0x28 lies in the 32-byte page at 0x20, of which the first 28 bytes count.
  CopyBytes(Slice(memory, target_ & 0x60, 28), block, 4);
  CopyBytes(scratchpad_, block, 32);
  block[40] = target_ >> 5;
  CopyBytes(Slice(rom, 0, 7), block, 41);
  CopyBytes(Slice(secret, 4, 4), block, 48);
  // Ends a 55-byte message in SHA-1's way: 0x80, zeros, and the length 0x01B8, 440 bits.
  CopyBytes(Bytes{0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0x01, 0xB8}, block, 52);
  return Sha1Engine(block);
}

}  // namespace vorn::sim
