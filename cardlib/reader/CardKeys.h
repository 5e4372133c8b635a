#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vorn::cardlib {

// The values that must equal what the meters hold: section VornMeter of CardKeys.ini.
struct CardKeys {
  static constexpr size_t kScrambleBlockSize = 48;
  static constexpr size_t kScramblePasses = 3;
  static constexpr size_t kPairsPerPass = 8;

  // Throws MalformedKey, also when the file does not hold a key. An operation calls this before it
  // touches the card.
  static CardKeys Load();

  uint8_t password_seed;
  uint8_t s50_key_seed;
  uint8_t challenge_seed;
  std::array<uint8_t, 8> challenge_constant;
  std::array<uint8_t, 7> cipher_key;
  // For each pass, eight positions in the first half of the block; each has its mirror as partner.
  std::array<uint8_t, kScramblePasses * kPairsPerPass> scramble_pairs;
  std::array<uint8_t, 8> setting_card_signature;
  std::array<uint8_t, 6> command_block_signature;
  std::array<uint8_t, 8> clear_command_signature;
  std::array<uint8_t, 6> number_command_signature;
  std::array<uint8_t, 3> yh_opening_bytes;
};

}  // namespace vorn::cardlib
