#include "cardlib/reader/CardKeys.h"

#include <set>
#include <string>

#include "common/KeyFile.h"
#include "platform/CodePage.h"

namespace vorn::cardlib {
namespace {

std::array<uint8_t, 8> ReadChallengeConstant(const KeyFile& file) {
  const std::string text = file.ReadText("ChallengeConstant", "VORNCARD");
  std::array<uint8_t, 8> constant{};
  const std::string bytes = platform::ToGbk(text);
  if (bytes.size() != constant.size()) throw MalformedKey("ChallengeConstant");
  CopyBytes(AsBytes(bytes), constant);
  return constant;
}

bool AreDisjointPairs(ByteView positions) {
  const std::set<uint8_t> distinct(positions.begin(), positions.end());
  return distinct.size() == positions.size() &&
         *distinct.rbegin() < CardKeys::kScrambleBlockSize / 2;
}

}  // namespace

CardKeys CardKeys::Load() {
  const KeyFile file("VornMeter");
  const CardKeys keys{
      .password_seed = file.ReadBytes<1>("PasswordSeed", "6B")[0],
      .s50_key_seed = file.ReadBytes<1>("S50KeySeed", "D4")[0],
      .challenge_seed = file.ReadBytes<1>("ChallengeSeed", "39")[0],
      .challenge_constant = ReadChallengeConstant(file),
      .cipher_key = file.ReadBytes<7>("CipherKey", "9E3779B97F4A7D"),
      .scramble_pairs = file.ReadBytes<kScramblePasses * kPairsPerPass>(
          "ScramblePairs", "000306090C0F1215 0104070A0D101316 0205080B0E111417"),
      .setting_card_signature = file.ReadBytes<8>("SettingCardSignature", "1122334455667788"),
      .command_block_signature = file.ReadBytes<6>("CommandBlockSignature", "A1A2A3A4A5A6"),
      .clear_command_signature = file.ReadBytes<8>("ClearCommandSignature", "B1B2B3B4B5B6B7B8"),
      .number_command_signature = file.ReadBytes<6>("NumberCommandSignature", "C1C2C3C4C5C6"),
      .yh_opening_bytes = file.ReadBytes<3>("YhOpeningBytes", "FFFFFF"),
  };
  // Without its lowest bit, what the cipher shifts out could not be recovered.
  if ((keys.cipher_key.back() & 1) == 0) throw MalformedKey("CipherKey");
  for (size_t pass = 0; pass < kScramblePasses; ++pass) {
    if (!AreDisjointPairs(Slice(keys.scramble_pairs, pass * kPairsPerPass, kPairsPerPass))) {
      throw MalformedKey("ScramblePairs");
    }
  }
  return keys;
}

}  // namespace vorn::cardlib
