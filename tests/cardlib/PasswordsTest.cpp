#include <numeric>

#include "cardlib/reader/Passwords.h"
#include "common/KeyFile.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using namespace cardlib;

// The expected bytes are those of the sample keys.
TEST(Passwords, AreDerivedAsTheMetersDeriveThem) {
  const CardKeys keys = CardKeys::Load();
  const Bytes eight = Hex("01 02 03 04 05 06 07 08");
  const Bytes four = Hex("01 02 03 04");
  EXPECT_EQ(Dump(DeriveCardPassword(eight, keys)), "31 F8 C8 00 00 00 00 00");
  EXPECT_EQ(Dump(DeriveCardPasswordShort(four, keys), 0, 4), "01 B2 9A 7E");
  EXPECT_EQ(Dump(DeriveT5557Password(eight, keys), 0, 4), "C8 BB 31 F8");
  EXPECT_EQ(Dump(DeriveS50Key(four, keys), 0, 3), "9B 43 91");
  EXPECT_EQ(Dump(DeriveChallengeAnswer(eight, keys)), "AC C5 4C 15 60 EA 03 FC");

  const Bytes factory = Hex("FF FF FF 01 02 03 04 05");
  EXPECT_EQ(Dump(DeriveCardPassword(factory, keys)), Dump(factory));
  EXPECT_EQ(Dump(DeriveT5557Password(factory, keys)), Dump(factory));
  EXPECT_EQ(Dump(DeriveS50Key(Hex("00 00 00 07"), keys), 0, 3), "FF FF FF");
}

TEST(Passwords, CiphersGiveTheBytesThatTheMetersExpect) {
  const CardKeys keys = CardKeys::Load();
  EXPECT_EQ(Dump(EncodeCardText("123456789", keys)), "FA 2B 11 1F A2 61 49");
  EXPECT_EQ(DecodeCardText(Hex("FA 2B 11 1F A2 61 49"), keys), "123456");

  Bytes block(48);
  std::iota(block.begin(), block.end(), 0);
  ScrambleS50Block(block, {1, 2, 3, 4}, keys);
  EXPECT_EQ(ToHex(block),
            "05218A662309E7A60F62270F60248F6A2B0EECAF0D6F2E6A"
            "2B4BAAAB49292B583D32D93E315ABFB65F3A345D3837DC32");
}

TEST(Passwords, KeysThatCannotWorkAreMalformed) {
  for (const std::string key : {
           "CipherKey=9E3779B97F4A7C",
           "ChallengeConstant=SHORT",
           "ScramblePairs=0000010203040506 0001020304050607 0001020304050607",
           "ScramblePairs=0001020304050607 0001020304050607 0001020304050618",
       }) {
    SaveKeys("[VornMeter]\n" + key);
    EXPECT_THROW(CardKeys::Load(), MalformedKey) << key;
  }
}

}  // namespace
}  // namespace vorn::test
