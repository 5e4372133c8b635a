#include "touchcard/TM1961.h"

#include <algorithm>
#include <numeric>

#include "platform/Clock.h"
#include "platform/Random.h"
#include "touchcard/CardText.h"
#include "touchcard/Keys.h"

namespace vorn::touchcard {
namespace {

constexpr uint8_t kReadMemory = 0xF0;
constexpr uint8_t kWriteScratchpad = 0x0F;
constexpr uint8_t kReadScratchpad = 0xAA;
constexpr uint8_t kCopyScratchpad = 0x55;
constexpr uint8_t kLoadFirstSecret = 0x5A;
constexpr uint8_t kSecretAddress = 0x80;
constexpr uint8_t kScratchpadFull = 0x5F;

constexpr size_t kBlockSize = 8;
constexpr size_t kPageSize = 32;

constexpr int kComputeCodeMs = 20;
constexpr int kProgramBlockMs = 30;
constexpr int kProgramSecretMs = 60;

constexpr std::array<uint8_t, 12> kShaTail{0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0x01, 0xB8};

void Wait(int milliseconds) { platform::Sleep(std::chrono::milliseconds(milliseconds)); }

void PutText(Image& image, const Region& region, std::string_view text) {
  if (text.size() > image.size() - region.at) throw OutOfBounds();
  CopyBytes(AsBytes(text), image, region.at);
}

uint8_t KeyOf(Image image, std::string_view password) {
  const std::string mask = MaskKey();
  for (size_t i = 0; i < kStamp.size; ++i) kStamp.In(image)[i] ^= LowByte(mask[i]);
  return TM1961::GetKValue(kStamp.In(image), password);
}

// A stamp whose key is that of the stamp before it would let a device that kept one of the two
// stamps and the card code of the other decipher whole but for the card code.
void MakeStamp(Image& image, std::string_view password) {
  const uint8_t before = KeyOf(image, password);
  do {
    for (uint8_t& byte : kStamp.In(image)) byte = LowByte(platform::RandomBelow(255));
  } while (KeyOf(image, password) == before);
}

// The card code is masked with the key. Each byte of the two texts is chained to the enciphered
// byte 8 places before it, and their first 8 to the enciphered card code.
class ImageCipher {
 public:
  ImageCipher(ByteSpan image, std::string_view password) : image_(image) {
    if (image.size() < kImageSize) throw OutOfBounds();
    const std::string mask = MaskKey();
    for (size_t i = 0; i < key_.size(); ++i) key_[i] = LowByte(kStamp.In(image)[i] ^ mask[i]);
    k_ = TM1961::GetKValue(key_, password);
  }

  void MaskCardCode() const {
    for (size_t i = 0; i < kCardCode.size; ++i) kCardCode.In(image_)[i] ^= LowByte(key_[i] ^ k_);
  }

  void Chain(const Region& region, size_t i) const {
    const ByteSpan text = region.In(image_);
    text[i] ^= LowByte(k_ ^ (i < kBlockSize ? kCardCode.In(image_)[i] : text[i - kBlockSize]));
  }

 private:
  ByteSpan image_;
  std::array<uint8_t, kStamp.size> key_{};
  uint8_t k_ = 0;
};

}  // namespace

uint8_t TM1961::GetKValue(ByteView key, std::string_view password) {
  const auto sum = [](ByteView bytes) { return std::accumulate(bytes.begin(), bytes.end(), 0); };
  return LowByte(sum(Slice(key, 0, kStamp.size)) + sum(AsBytes(password)));
}

void TM1961::EncryptData(ByteSpan image, std::string_view password) {
  const ImageCipher cipher(image, password);
  cipher.MaskCardCode();
  for (const Region& region : {kCardRecord, kSecondText}) {
    for (size_t i = 0; i < region.size; ++i) cipher.Chain(region, i);
  }
}

void TM1961::Decryption(ByteSpan image, std::string_view password) {
  const ImageCipher cipher(image, password);
  for (const Region& region : {kSecondText, kCardRecord}) {
    for (size_t i = region.size; i-- > 0;) cipher.Chain(region, i);
  }
  cipher.MaskCardCode();
}

void TM1961::FindFirstFamily(int32_t handle, int16_t family) {
  bus_.Join(handle);
  rom_ = bus_.Search(state_, family).value_or(Rom{});
  family_found_ = ((rom_[0] ^ family) & 0x7F) == 0;
}

bool TM1961::ReadMemory(int32_t handle, ByteSpan buffer, uint8_t start) {
  bus_.Join(handle);
  if (!Select()) return false;
  bus_.Send({kReadMemory, start, 0x00});
  bus_.Receive(buffer);
  return true;
}

bool TM1961::ReadImage(int32_t handle, Image& image) {
  Image again{};
  return ReadMemory(handle, image) && ReadMemory(handle, again) && again == image;
}

void TM1961::WriteTMData(int32_t handle, const ImageTexts& texts, std::string_view password) {
  // A block misread here would be written back as noise, or refused for a code over the wrong
  // bytes.
  const bool was_read = ReadImage(handle, kept_);

  // What stays must be enciphered anew, since the stamp changes.
  Image image = kept_;
  Decryption(image, password);
  Stamp stamp{};
  CopyBytes(kStamp.In(image), stamp);
  std::string_view card_code = texts.CardCode;
  const bool is_devices = card_code == AsText(kCardCode.In(image));
  const bool remembered = texts.broken_off && std::ranges::find(texts.broken_off->stamps, stamp) !=
                                                  texts.broken_off->stamps.end();
  written_.reset();
  broken_off_.reset();
  refused_card_code_ = false;
  if (remembered && (IsBlank(card_code) || is_devices)) {
    card_code = texts.broken_off->card_code;
  } else if (was_read && (IsBlank(card_code) || (texts.card_code_read && is_devices)) &&
             texts.keeps_card_code && !texts.keeps_card_code(image)) {
    refused_card_code_ = true;
    return;
  }
  MakeStamp(image, password);
  if (!IsBlank(card_code)) PutText(image, kCardCode, card_code);
  if (!IsBlank(texts.OtherInfo)) PutText(image, kCardRecord, texts.OtherInfo);
  PutText(image, kSecondText, IsBlank(texts.ComInfo) ? kNoSecondText : texts.ComInfo);
  if (!IsBlank(texts.CardDate)) PutText(image, kIssueDate, texts.CardDate);
  BrokenOff broken_off{{stamp, {}}, std::string(AsText(kCardCode.In(image)))};
  CopyBytes(kStamp.In(image), broken_off.stamps[1]);
  EncryptData(image, password);

  if (was_read && family_found_ && LoadSecret(password)) {
    WriteImage(image, password);
    written_ = image;
    broken_off_ = broken_off;
  }
}

bool TM1961::HoldsWrittenImage(int32_t handle) {
  Image held{};
  return written_ && ReadMemory(handle, held) && held == *written_;
}

std::string TM1961::ReadData(int32_t handle) {
  bus_.Join(handle);
  bus_.Reset();
  bus_.ReadRom();
  std::array<uint8_t, kBlockSize> bytes{};
  for (const uint8_t command : {kReadMemory, kReadScratchpad, kReadMemory}) {
    bus_.Send({command, 0x00, 0x00});
    bus_.Receive(bytes);
  }
  return ToHex(bytes);
}

bool TM1961::Select() {
  bus_.MakeCurrent(state_, rom_);
  return bus_.Access(state_);
}

bool TM1961::LoadSecret(std::string_view password) {
  WriteScratchpad(kSecretAddress, AsBytes(password));
  if (!bus_.Access(state_)) return false;
  bus_.Send({kLoadFirstSecret, kSecretAddress, 0x00});
  bus_.PrimeStrongPullUp();
  bus_.Send({kScratchpadFull});
  return AwaitProgramming(kProgramSecretMs);
}

void TM1961::WriteImage(const Image& image, std::string_view password) {
  for (size_t at = 0; at < image.size(); at += kBlockSize) {
    const ByteView block = Slice(image, at, kBlockSize);
    if (WriteMemoryBlock(static_cast<uint8_t>(at), block, password)) CopyBytes(block, kept_, at);
  }
}

bool TM1961::WriteMemoryBlock(uint8_t address, ByteView block, std::string_view password) {
  if (SameBytes(block, Slice(kept_, address, kBlockSize))) return true;
  WriteScratchpad(address, block);
  ReadScratchpad();
  return CopyScratchpad(address, Authenticate(address, block, password));
}

ShaCode TM1961::Authenticate(uint8_t address, ByteView block, std::string_view password) const {
  const auto page = static_cast<uint8_t>(address / kPageSize);
  const ByteView secret = AsBytes(password);
  ShaBlock message{};
  size_t at = 0;
  for (const ByteView piece :
       {Slice(secret, 0, 4), Slice(kept_, page * kPageSize, 28), block, ByteView(&page, 1),
        Slice(rom_, 0, 7), Slice(secret, 4, 4), ByteView(kShaTail)}) {
    CopyBytes(piece, message, at);
    at += piece.size();
  }
  return Sha1Digest(message);
}

void TM1961::WriteScratchpad(uint8_t address, ByteView block) {
  if (!Select()) return;
  bus_.Send({kWriteScratchpad, address, 0x00});
  bus_.Send(block);
}

// Address, status, data and CRC-16. Nothing is compared: the code covers the data, so the device
// itself refuses a scratchpad that went wrong.
void TM1961::ReadScratchpad() {
  if (!Select()) return;
  bus_.Send({kReadScratchpad});
  bus_.ReceiveText(3 + kBlockSize + 2);
}

bool TM1961::CopyScratchpad(uint8_t address, const ShaCode& code) {
  if (!Select()) return false;
  bus_.Send({kCopyScratchpad, address, 0x00, kScratchpadFull});
  Wait(kComputeCodeMs);
  bus_.Send(code);
  bus_.PrimeStrongPullUp();
  return AwaitProgramming(kProgramBlockMs);
}

// The device tells of success with alternating bits.
bool TM1961::AwaitProgramming(int milliseconds) {
  Wait(milliseconds);
  bus_.NormalLevel();
  uint8_t answer = 0;
  bus_.Receive({&answer, 1});
  return answer == 0xAA || answer == 0x55;
}

}  // namespace vorn::touchcard
