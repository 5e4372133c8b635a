#include "cardlib/reader/Passwords.h"

#include <bit>
#include <utility>

#include "cardlib/reader/SysFunctionUnit.h"
#include "common/Fields.h"

namespace vorn::cardlib {
namespace {

constexpr BinaryField<7, ByteOrder::kHighFirst> kRegister{0};
constexpr int kRegisterTopBit = 55;
constexpr int kBaseSteps = 64;
constexpr uint8_t kTextStepByte = 16;

Password Repeated(ByteView input) {
  Password buffer{};
  for (size_t at = 0; at < buffer.size(); at += input.size()) CopyBytes(input, buffer, at);
  return buffer;
}

bool StartsWithThree(const Password& buffer, uint8_t value) {
  return AllBytesAre(Slice(buffer, 0, 3), value);
}

// Six passes over the first `width` bytes. Each leaves its value in the next of bytes 1 to 6, where
// the later passes see it.
Password Chain(Password buffer, size_t width, uint8_t value) {
  for (size_t pass = 0; pass < 6; ++pass) {
    for (size_t i = 0; i < width; ++i) value = RotateLeft8(value ^ buffer[i]);
    buffer[pass + 1] = value--;
  }
  return buffer;
}

Password LastThreePasses(const Password& chain) { return {chain[4], chain[5], chain[6]}; }

int64_t Feedback(int64_t bits, const CardKeys& keys) {
  return std::popcount(static_cast<uint64_t>(bits & kRegister.Get(keys.cipher_key))) & 1;
}

CipherBlock ToBlock(int64_t bits) {
  CipherBlock block{};
  kRegister.Put(block, bits);
  return block;
}

void RotateRight(ByteSpan bytes) {
  int carry = bytes.back() & 1;
  for (uint8_t& byte : bytes) {
    const int lowest = byte & 1;
    byte = LowByte(byte >> 1 | std::exchange(carry, lowest) << 7);
  }
}

}  // namespace

Password DeriveCardPassword(ByteView input, const CardKeys& keys) {
  const Password buffer = Repeated(input);
  if (StartsWithThree(buffer, 0xFF)) return buffer;
  return LastThreePasses(Chain(buffer, 8, keys.password_seed));
}

Password DeriveCardPasswordShort(ByteView input, const CardKeys& keys) {
  const Password buffer = Repeated(input);
  return StartsWithThree(buffer, 0xFF) ? buffer : Chain(buffer, 4, keys.password_seed);
}

Password DeriveT5557Password(ByteView input, const CardKeys& keys) {
  const Password buffer = Repeated(input);
  if (StartsWithThree(buffer, 0xFF)) return buffer;
  const Password chain = Chain(buffer, 8, keys.password_seed);
  return {chain[2], chain[3], chain[4], chain[5]};
}

Password DeriveS50Key(ByteView input, const CardKeys& keys) {
  const Password buffer = Repeated(input);
  if (StartsWithThree(buffer, 0x00)) return {0xFF, 0xFF, 0xFF};
  return LastThreePasses(Chain(buffer, 8, keys.s50_key_seed));
}

std::array<uint8_t, 8> DeriveChallengeAnswer(ByteView challenge, const CardKeys& keys) {
  std::array<uint8_t, 8> answer{};
  CopyBytes(challenge, answer);
  uint8_t value = keys.challenge_seed;
  for (uint8_t& byte : answer) {
    for (size_t i = 0; i < answer.size(); ++i) {
      value = RotateLeft8(value ^ LowByte(answer[i] - keys.challenge_constant[i]));
    }
    byte = value++;
  }
  return answer;
}

CipherBlock ShiftRegisterEncipher(ByteView block, uint8_t step_byte, const CardKeys& keys) {
  int64_t bits = kRegister.Get(block);
  for (int step = 0; step < step_byte + kBaseSteps; ++step) {
    bits = bits >> 1 | Feedback(bits, keys) << kRegisterTopBit;
  }
  return ToBlock(bits);
}

CipherBlock ShiftRegisterDecipher(ByteView block, uint8_t step_byte, const CardKeys& keys) {
  int64_t bits = kRegister.Get(block);
  for (int step = 0; step < step_byte + kBaseSteps; ++step) {
    const int64_t shifted = bits << 1 & kRegister.kMax;
    bits = shifted | Feedback(shifted | bits >> kRegisterTopBit, keys);
  }
  return ToBlock(bits);
}

CipherBlock EncodeCardText(std::string_view text, const CardKeys& keys) {
  CipherBlock plain{};
  CopyBytes(AsBytes(text.substr(0, plain.size())), plain);
  return ShiftRegisterEncipher(plain, kTextStepByte, keys);
}

std::string DecodeCardText(ByteView block, const CardKeys& keys) {
  const CipherBlock plain = ShiftRegisterDecipher(block, kTextStepByte, keys);
  return std::string(AsText(Slice(plain, 0, 6)));
}

void ScrambleS50Block(ByteSpan block, const Uid& uid, const CardKeys& keys) {
  const ByteSpan bytes = Slice(block, 0, CardKeys::kScrambleBlockSize);
  for (size_t pass = 0; pass < CardKeys::kScramblePasses; ++pass) {
    for (const uint8_t position :
         Slice(keys.scramble_pairs, pass * CardKeys::kPairsPerPass, CardKeys::kPairsPerPass)) {
      std::swap(bytes[position], bytes[bytes.size() - 1 - position]);
    }
    for (size_t i = 0; i < bytes.size(); ++i) {
      bytes[i] ^= static_cast<uint8_t>(i - i % uid.size() + uid[i % uid.size()]);
    }
    RotateRight(bytes);
  }
}

}  // namespace vorn::cardlib
