#include <cmath>

#include "common/Crc8.h"
#include "common/Date.h"
#include "common/Fields.h"
#include "common/IniFile.h"
#include "common/KeyFile.h"
#include "common/Numbers.h"
#include "common/Text.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

TEST(Fields, KeepTheirOrderAndLeaveTheirNeighboursAlone) {
  Bytes image = Hex("EE EE EE EE EE EE EE EE EE EE");
  Le24{0}.Put(image, 0x123456);
  Be16{3}.Put(image, 0xABCD);
  Digits{Lo(5), 4}.Put(image, 907);
  HexDigits{Hi(8), 3}.Put(image, 0xF0A);
  EXPECT_EQ(Dump(image), "56 34 12 AB CD E0 90 7E F0 AE");
  EXPECT_EQ((Digits{Lo(5), 4}.Get(image)), 907);
  EXPECT_EQ((Digits{Hi(8), 2}.Get(image)), 150);
  EXPECT_THROW((Digits{Hi(8), 2}.GetStrict(image)), std::range_error);
}

TEST(Fields, RefuseWhatDoesNotFit) {
  Bytes image(4);
  EXPECT_THROW(Le16{0}.Put(image, 65536), std::range_error);
  EXPECT_THROW(Le16{0}.Put(image, -1), std::range_error);
  EXPECT_THROW((Digits{Hi(0), 2}.Put(image, 100)), std::range_error);
  EXPECT_THROW((Digits{Hi(0), 2}.Put(image, -1)), std::range_error);
  EXPECT_THROW(Le16{3}.Put(image, 1), std::out_of_range);
  EXPECT_EQ(Dump(image), "00 00 00 00");
}

TEST(Numbers, HalvesRoundToEven) {
  const std::pair<double, int64_t> cases[] = {{0.5, 0},   {1.5, 2},   {2.5, 2}, {2.51, 3},
                                              {-2.5, -2}, {-3.5, -4}, {-0.4, 0}};
  for (const auto& [value, rounded] : cases) EXPECT_EQ(Round(value), rounded) << value;
  EXPECT_THROW(Round(std::nan("")), std::range_error);
  EXPECT_THROW(Round(1e19), std::range_error);
}

TEST(Text, NumbersAreReadWholeOrNotAtAll) {
  EXPECT_EQ(ParseInt32(" +12 "), 12);
  EXPECT_EQ(ParseReal("-8.25"), -8.25);
  for (const char* text : {"", "12x", "1.5", "+-1", "2147483648"}) EXPECT_FALSE(ParseInt32(text));
  for (const char* text : {"", "1,5", "nan", "inf", "1e999"}) EXPECT_FALSE(ParseReal(text));
  EXPECT_EQ(FormatReal(0.1 + 0.2), "0.3");
}

TEST(Date, CountsDaysFromTheEndOf1899) {
  EXPECT_EQ(ParseDateTime("2024-02-29 18:00:00"), 45351.75);
  EXPECT_EQ(ParseDateTime("2024/2/29"), 45351);
  EXPECT_FALSE(ParseDateTime("2023-02-29"));
  EXPECT_FALSE(ParseDateTime("abc"));
  EXPECT_EQ(FormatDateTime(45351 + 1.0 / 3), "2024-02-29 08:00:00");
  EXPECT_EQ(FormatDate(0), "1899-12-30");
  EXPECT_THROW(DecodeDate(1e9), std::range_error);
}

TEST(IniFile, IsReadAsWindowsReadsIt) {
  // The section is 端口 in GBK.
  const IniFile file("[\xB6\xCB\xBF\xDA]\r\n; Port=1\r\n port = \"COM3\" \r\nPort=COM4\nN=x\n");
  EXPECT_EQ(file.ReadText("端口", "PORT", ""), "COM3");
  EXPECT_EQ(file.ReadInteger("端口", "N", 7), 7);
  EXPECT_EQ(IniFile("\xEF\xBB\xBF[端口]\nN=2").ReadInteger("端口", "N", 0), 2);
  EXPECT_EQ(IniFile(AsText(Hex("FFFE 5B00 EF7A E353 5D00 0A00 4E00 3D00 3300"))).Find("端口", "N"),
            "3");
  EXPECT_EQ(IniFile(AsText(Hex("FEFF 005B 7AEF 53E3 005D 000A 004E 003D 0033"))).Find("端口", "N"),
            "3");
}

TEST(KeyFile, GivesOnlyWhatTheFileHolds) {
  SaveSettings("CardKeys.ini", "[A]\nGood=0a 1B\nShort=0A\nOdd=0A1G\nEmpty=\n[B]\nElse=1234\n");
  const KeyFile keys("A");
  EXPECT_EQ(Dump(keys.ReadBytes<2>("Good")), "0A 1B");
  for (const char* name : {"Short", "Odd", "Empty"}) {
    EXPECT_THROW(keys.ReadBytes<2>(name), MalformedKey) << name;
  }
  // Left out, misspelt, or in another section: no value stands in.
  for (const char* name : {"Missing", "Goo", "Else"}) {
    EXPECT_THROW(keys.ReadBytes<2>(name), MalformedKey) << name;
    EXPECT_THROW(keys.ReadText(name), MalformedKey) << name;
  }
  RemoveSettings("CardKeys.ini");
  EXPECT_THROW(KeyFile("A").ReadText("Good"), MalformedKey);
}

// Whichever copy an administrator meant, the file does not say: no copy counts.
TEST(KeyFile, RefusesAKeyThatTheSectionGivesTwice) {
  for (const char* file :
       {"[A]\nKey=01\nOther=02\nkey=03\n", "[A]\nKey=03\n\n[a]\nOther=02\nKEY=01",
        "[A]\nOther=02\nKey=01\nKey=01\n"}) {
    SaveSettings("CardKeys.ini", file);
    const KeyFile keys("A");
    EXPECT_THROW(keys.ReadBytes<1>("Key"), MalformedKey) << file;
    EXPECT_EQ(keys.ReadText("Other"), "02") << file;
  }
  SaveSettings("CardKeys.ini", "[A]\nKey=01\n[B]\nKey=02\n");
  EXPECT_EQ(KeyFile("A").ReadText("Key"), "01");
  EXPECT_EQ(KeyFile("B").ReadText("Key"), "02");
}

TEST(Crc8, GivesTheStandardCheckValue) { EXPECT_EQ(Crc8(AsBytes("123456789")), 0xA1); }

}  // namespace
}  // namespace vorn::test
