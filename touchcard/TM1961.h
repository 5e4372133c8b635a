#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/Bytes.h"
#include "touchcard/OneWire.h"
#include "touchcard/SHA.h"

namespace vorn::touchcard {

// A place in the DS1961 image.
struct Region {
  size_t at;
  size_t size;

  ByteSpan In(ByteSpan image) const { return Slice(image, at, size); }
};

constexpr size_t kImageSize = 128;
constexpr Region kStamp{0, 8};  // New for every write; it keys the cipher.
constexpr Region kCardCode{8, 8};
constexpr Region kIssueDate{16, 16};  // Like the stamp, not enciphered.
constexpr Region kCardRecord{32, 48};
constexpr Region kSecondText{80, 48};  // A meter's answer. We only blank its beginning.
constexpr std::string_view kNoSecondText = "        ";

using Image = std::array<uint8_t, kImageSize>;

using Stamp = std::array<uint8_t, kStamp.size>;

// A write that was broken off, and the card code that it was writing. Until the device is written
// whole, it bears the stamp that it had before or the one of that write, and under either the
// blocks of the other read as noise, the card code among them.
struct BrokenOff {
  std::array<Stamp, 2> stamps;
  std::string card_code;
};

// What WriteTMData() puts into the image, as card texts. A blank one leaves its region as it is,
// but for ComInfo, which then stands for kNoSecondText. A long one runs into the next region.
struct ImageTexts {
  std::string CardCode;
  std::string OtherInfo;
  std::string ComInfo;
  std::string CardDate;

  // While the device bears one of its stamps, a card code that would stay as the device holds it
  // is the one that the broken-off write was writing.
  std::optional<BrokenOff> broken_off = {};

  // Otherwise such a card code stays only when this accepts the image read, deciphered; else
  // nothing is written. A card code equal to the device's stays too when it was read from there.
  std::function<bool(const Image&)> keeps_card_code = {};
  bool card_code_read = false;
};

// The driver of the DS1961S, an iButton that takes a write only with a SHA-1 code. It works in its
// caller's session, and FindFirstFamily() comes first. Passwords are card texts of 8 characters.
class TM1961 {
 public:
  void FindFirstFamily(int32_t handle, int16_t family);

  // False, with the buffer as it was, when the device does not answer.
  bool ReadMemory(int32_t handle, ByteSpan buffer, uint8_t start = 0);

  // The whole memory. The device sends no check with what it reads, so it is read twice: false
  // when it does not answer or the two reads differ.
  bool ReadImage(int32_t handle, Image& image);

  // A block that the device refuses is passed over. Only reading back tells what was written.
  void WriteTMData(int32_t handle, const ImageTexts& texts, std::string_view password);

  const Rom& rom() const { return rom_; }

  // What a later write needs to know when the device does not hold what WriteTMData() wrote.
  // Nothing when that did not come so far as to write.
  const std::optional<BrokenOff>& broken_off() const { return broken_off_; }

  // Whether WriteTMData() wrote nothing, because it would have kept a card code that
  // `keeps_card_code` did not accept.
  bool refused_card_code() const { return refused_card_code_; }

  // Whether the device holds all of the image that WriteTMData() wrote last. Each write enciphers
  // every block under a new stamp, so a block that kept its old bytes now reads as noise.
  bool HoldsWrittenImage(int32_t handle);

  // A diagnostic exchange; its last 8 bytes in hexadecimal.
  std::string ReadData(int32_t handle);

  static uint8_t GetKValue(ByteView key, std::string_view password);
  static void EncryptData(ByteSpan image, std::string_view password);
  static void Decryption(ByteSpan image, std::string_view password);

 private:
  bool Select();
  bool LoadSecret(std::string_view password);
  void WriteImage(const Image& image, std::string_view password);
  bool WriteMemoryBlock(uint8_t address, ByteView block, std::string_view password);
  ShaCode Authenticate(uint8_t address, ByteView block, std::string_view password) const;
  void WriteScratchpad(uint8_t address, ByteView block);
  void ReadScratchpad();
  bool CopyScratchpad(uint8_t address, const ShaCode& code);
  bool AwaitProgramming(int milliseconds);

  OneWire bus_;
  OneWire::SearchState state_{};
  Rom rom_{};
  bool family_found_ = false;

  // What the device holds, block by block: every code covers the page as it is at that moment.
  Image kept_{};
  std::optional<Image> written_;
  std::optional<BrokenOff> broken_off_;
  bool refused_card_code_ = false;
};

}  // namespace vorn::touchcard
