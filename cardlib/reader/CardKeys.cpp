#include "cardlib/reader/CardKeys.h"

#include <set>
#include <string>

#include "common/KeyFile.h"
#include "platform/CodePage.h"

namespace vorn::cardlib {
namespace {

std::array<uint8_t, 8> ReadChallengeConstant(const KeyFile& file) {
  const std::string text = file.ReadText("ChallengeConstant");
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
      .password_seed = file.ReadBytes<1>("PasswordSeed")[0],
      .s50_key_seed = file.ReadBytes<1>("S50KeySeed")[0],
      .challenge_seed = file.ReadBytes<1>("ChallengeSeed")[0],
      .challenge_constant = ReadChallengeConstant(file),
      .cipher_key = file.ReadBytes<7>("CipherKey"),
      .scramble_pairs = file.ReadBytes<kScramblePasses * kPairsPerPass>("ScramblePairs"),
      .setting_card_signature = file.ReadBytes<8>("SettingCardSignature"),
      .command_block_signature = file.ReadBytes<6>("CommandBlockSignature"),
      .clear_command_signature = file.ReadBytes<8>("ClearCommandSignature"),
      .number_command_signature = file.ReadBytes<6>("NumberCommandSignature"),
      .yh_opening_bytes = file.ReadBytes<3>("YhOpeningBytes"),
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
