#include "common/KeyFile.h"
#include "tests/touchcard/Bench.h"
#include "touchcard/CRC_Module.h"
#include "touchcard/CryptString.h"
#include "touchcard/SHA.h"
#include "touchcard/TM1961Members.h"

namespace vorn::touchcard {
namespace {

using test::Dump;
using test::Hex;

TEST(CheckValues, AreThePublishedOnes) {
  EXPECT_EQ(Crc8Text(0, "123456789"), 0xA1);
  EXPECT_EQ(Crc8Hex(Crc8Text(0, "1234"), "3536373839"), 0xA1);
  EXPECT_EQ(Dump(Sha1Digest({})), "A3 58 24 46 F2 EA D2 AE 50 F0 5F D3 64 E1 8A 66 E4 E1 6E 2B");
}

TEST(ImageCipher, ChainsBothTextsToTheCardCodeAndLeavesStampAndDate) {
  const std::string plain = "\1\2\3\4\5\6\7\01012345678" + ("20241215" + std::string(8, '\0')) +
                            std::string(48, 'R') + std::string(48, 'S');
  const std::string record = "36 07 11 11 2F 03 11 09 83 B2 A4 A4 9A B6 A4 BC ";
  const std::string second = "37 06 10 10 2E 02 10 08 83 B2 A4 A4 9A B6 A4 BC ";
  const Bytes expected = Hex(
      "01 02 03 04 05 06 07 08 83 B2 A4 A4 9A B6 A4 BC 32 30 32 34 31 32 31 35 0000000000000000" +
      record + record + record + second + second + second);

  Bytes image(plain.begin(), plain.end());
  TM1961::EncryptData(image, kPassword);
  EXPECT_EQ(Dump(image), Dump(expected));
  TM1961::Decryption(image, kPassword);
  EXPECT_EQ(AsText(image), plain);

  test::SaveKeys("[Tessmeter]\nMaskKey=UessMask");
  TM1961::EncryptData(image, kPassword);
  EXPECT_EQ(Dump(image, 8, 2), "83 B3");
}

TEST(TM1961Members, ArraysHaveASpareElementAndBadOnesAreErrors) {
  TM1961Members driver;
  Bytes data;
  driver.ConverStringToByte("Aÿ", data);
  EXPECT_EQ(Dump(data), "41 FF 00");
  EXPECT_EQ(driver.ByteToHexString(data), "41 FF ");
  EXPECT_THROW(driver.ConverStringToByte("水", data), Overflow);
  EXPECT_THROW(driver.EncryptData(data, kPassword), std::out_of_range);

  Bytes key = Hex("01 02 03 04 05 06 07 FF 40");
  EXPECT_EQ(driver.GetKValue(key, "00000000 and more"), (28 + 255 + 8 * 48) % 256);
  EXPECT_THROW(driver.GetKValue(key, "short"), InvalidArgument);
}

TEST(CryptString, KeepsTheFormOfStoredCipherTexts) {
  CryptString cipher;
  const std::u16string stored = u"CH27H2EHAH46H5DH71H5CH5FH75H6C29H883DH45H72H";
  EXPECT_EQ(cipher.Encrypt(u"水表 1", true), stored);
  EXPECT_EQ(cipher.生成随机数(), u"C272EA465D715C5F75");

  sim::Machine().local_time.second++;
  EXPECT_NE(cipher.Encrypt(u"水表 1", true), stored);
  EXPECT_EQ(cipher.Decrypt(stored, true), u"水表 1");
  const std::u16string awkward{0, 0xD800, u'H', 0xFFFF};
  EXPECT_EQ(cipher.Decrypt(cipher.Encrypt(awkward, false), false), awkward);

  EXPECT_EQ(cipher.Encrypt(u"", true), u"");
  EXPECT_EQ(cipher.Decrypt(u"0123456789", false), u"");
  EXPECT_THROW(cipher.Decrypt(u"41H1FFFFH", true), InvalidArgument);
}

TEST(CryptString, PasswordsComeFromTheKeyFileOrFromChanceAlone) {
  CryptString cipher;
  EXPECT_EQ(cipher.Decrypt(cipher.生成约定密码(), true), u"qmrwb-53");
  sim::Machine().next_random = 24;
  EXPECT_EQ(cipher.Decrypt(cipher.生成随机密码(), true), u"YZ123456");
  EXPECT_EQ(cipher.Decrypt(cipher.生成随机密码(), true), u"7890ABCD");

  const std::u16string salt = cipher.生成随机数();
  test::SaveKeys("[Tessmeter]\nCardPassword=our-pass\nStringKey=ours");
  EXPECT_EQ(cipher.Decrypt(cipher.生成约定密码(), true), u"our-pass");
  EXPECT_NE(cipher.生成随机数(), salt);
  test::SaveKeys("[Tessmeter]\nStringKeyPrefix=toolong");
  EXPECT_THROW(cipher.Encrypt(u"text", false), MalformedKey);
}

}  // namespace
}  // namespace vorn::touchcard
