#include <algorithm>

#include "codec/RFdkq.h"
#include "codec/support/CCRC8.h"
#include "codec/support/CFString.h"
#include "codec/support/Radix.h"
#include "codec/support/Stack.h"
#include "include/keldll.h"
#include "outside/HG_RF_READER.h"
#include "platform/CodePage.h"
#include "simulator/Machine.h"
#include "simulator/cards/T5557.h"
#include "simulator/readers/RfReader.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using namespace std::string_literals;
using sim::Machine;
using sim::RfReader;
using Calls = std::vector<std::string>;

const std::string kIncomplete = "参数不完整";
const std::string kNotWritten = "无卡或读写卡错";
const std::string kLog = "c:\\jvdlllog.txt";

const std::string kBlank = "CZFX#0|KX#0|COM#1|";
const std::string kDated = "CZFX#0|COM#1|YEAR#2013|MONTH#11|DAY#20|";
const std::string kSetting =
    kDated + "KX#1|BJL1#258|GFL1#772|TJL1#1286|BH1#7|BZT#-8|MCKD#10|BB#265|";
const std::string kClear = kDated + "KX#2|KGNBZ#6|";
const std::string kUser = kDated + "KX#4|KGNBZ#6|YHH#4660|";
const std::string kPreset = kDated + "KX#7|KGNBZ#6|CZL#65535|";
const std::string kPurchase1 = "GML1#1000|GMCS1#300|BJL1#258|GFL1#772|TJL1#1286|";
const std::string kNoRecord(32, '0');

// The unit code 1234 hexadecimal, and a seed that carries when it is added to 12.
const std::string kUnitAndSeed = "para1=240\npara2=4660\n";

void Configure(const std::string& keys) { Machine().files["config.ini"] = "[dkq]\n" + keys; }

std::string Ask(std::string parameters) { return platform::FromGbk(keldll(parameters.data())); }

std::string Image(const std::string& length, const std::string& bytes) {
  return "PYL1#128|CD1#" + length + "|XKSJ1#" + ToHex(Hex(bytes)) + "|";
}

std::string DecodeRequest(std::string digits) {
  std::erase(digits, ' ');
  return "CZFX#1|DKSJ1#" + digits + std::string(64 - digits.size(), '0');
}

std::map<std::string, void*>& InstallReaderLibrary() {
  const auto address = [](auto* function) { return reinterpret_cast<void*>(function); };
  return Machine().libraries["HG_RF_READER.dll"] = {
             {"Open_Serial_Port", address(Hg_Open_Serial_Port)},
             {"SelectPort", address(Hg_SelectPort)},
             {"Open_Mod", address(Hg_Open_Mod)},
             {"Beep_Option", address(Hg_Beep_Option)},
             {"E5557_Write_Free", address(Hg_E5557_Write_Free)},
             {"E5557_Direct_Read", address(Hg_E5557_Direct_Read)},
             {"Close_Mod", address(Hg_Close_Mod)},
             {"Close_Serial_Port", address(Hg_Close_Serial_Port)}};
}

// A tag with EE in blocks 1 to 7, in a reader that the library is set to write to.
sim::T5557& SetUpCounter() {
  Configure(kUnitAndSeed + "type=1 ; with a reader");
  InstallReaderLibrary();
  auto& tag = sim::Slot().Insert<sim::T5557>();
  Poke(tag.memory, 4, std::string(56, 'E'));
  return tag;
}

TEST(Keldll, BuildsEachKindOfImage) {
  EXPECT_EQ(Ask("DAY#20|MONTH#11|YEAR#13|KX#3|CZFX#0").substr(0, 34),
            "PYL1#128|CD1#16|XKSJ1#00000D0B1403");
  Configure("para2=1");
  EXPECT_EQ(Ask("DAY#20|MONTH#11|YEAR#13|KX#3|CZFX#0"),
            "PYL1#128|CD1#16|XKSJ1#00010D0B140300000000000000000062|");

  Configure(kUnitAndSeed);
  const std::string no_records = kNoRecord + kNoRecord + kNoRecord;
  const std::pair<std::string, std::string> cases[] = {
      {kBlank, Image("16", "1234 000000 00 00 00 0000 00 00000000 A6")},
      {kSetting, Image("32",
                       "1234 DD0B14 01 00 00 0000 00 00000000 C9"
                       "0010 0201 0403 0605 1234 07 09 0A 0000 18")},
      {kClear, Image("16", "1234 DD0B14 02 00 06 0000 00 00000000 11")},
      {kDated + "KX#3|KGNBZ#6", Image("16", "1234 DD0B14 03 00 00 0000 00 00000000 4C")},
      {kDated + "KX#5", Image("16", "1234 DD0B14 05 00 00 0000 00 00000000 DA")},
      {kPreset, Image("16", "1234 DD0B14 07 00 06 FFFF 00 00000000 9C")},
      {kUser + "GML2#0|GMCS2#5|BJL2#70000|BH1#1|",
       Image("96",
             "1234 DD0B14 04 00 06 3412 00 00000000 52" + no_records + kNoRecord + kNoRecord)},
      {kUser + kPurchase1 + "GML5#65535|GMCS5#9|BJL5#10|GFL5#11|TJL5#12",
       Image("96",
             "1234 DD0B14 04 00 06 3412 11 00000000 E3"
             "83 DD0B14 00 2C E803 0201 0403 0605 01 A7" +
                 no_records + "83 DD0B14 00 09 FFFF 0A00 0B00 0C00 00 FD")},
      {"KGNBZ#3|GML1#5|" + kUser, Image("96",
                                        "1234 DD0B14 04 00 03 3412 00 00000000 04"
                                        "83 DD0B14 00 00 0500 0000 0000 0000 01 7A" +
                                            no_records + kNoRecord)},
  };
  for (const auto& [request, image] : cases) EXPECT_EQ(Ask(request), image) << request;
}

TEST(Keldll, KeepsEveryImageText) {
  std::string request = kBlank;
  const char* first = keldll(request.data());
  Ask(kUser);
  EXPECT_EQ(first, Image("16", kNoRecord));
  EXPECT_EQ(request, kBlank);
}

TEST(Keldll, FindsParametersLoosely) {
  const std::string image = Ask(kUser);
  for (const char* item : {"YHH#000000466099|", "YHH# +4660x|", "OLDYHH2#4660|", "A#YHH|B#4660|"}) {
    EXPECT_EQ(Ask(item + kUser), image) << item;
  }
  EXPECT_EQ(Ask("yhh#1|CZFX#|KX#260|" + kUser), image);
  EXPECT_EQ(Ask(kDated + "KX#2|KGNBZ"), kIncomplete);
}

TEST(Keldll, AnswersTheFirstErrorOnItsRoad) {
  const std::pair<const char*, std::string> cases[] = {{"KX#12|", "卡内数据校验错"},
                                                       {"CZFX#5|", ""},
                                                       {"CZFX#0|", kIncomplete},
                                                       {"CZFX#0|KX#10|", kIncomplete},
                                                       {"CZFX#0|KX#-256|", kIncomplete},
                                                       {"CZFX#0|KX#6|", ""},
                                                       {"CZFX#0|KX#8|", ""},
                                                       {"CZFX#0|KX#9|", ""}};
  for (const auto& [request, answer] : cases) EXPECT_EQ(Ask(request), answer) << request;
  EXPECT_EQ(platform::FromGbk(keldll(nullptr)), kIncomplete);

  Configure("type=1");
  EXPECT_EQ(Ask(""), "无串口号");
  EXPECT_EQ(Ask(DecodeRequest("")), "无串口号");
  Configure("type=256");
  EXPECT_EQ(Ask(""), "卡内数据校验错");
}

// The reader's port is kept in 8 signed bits, where 257 would be COM1 and 255 would be -1.
TEST(Keldll, WritesOnlyOnAPortThatItsFieldHolds) {
  auto& tag = SetUpCounter();
  for (const char* COM : {"257", "513", "-255", "0", "128", "255", "-1"}) {
    EXPECT_EQ(Ask("COM#"s + COM + "|" + kBlank), "无串口号") << COM;
    EXPECT_EQ(Ask("COM#"s + COM + "|" + DecodeRequest("")), "无串口号") << COM;
  }
  EXPECT_EQ(RfReader().calls, Calls{});
  EXPECT_EQ(Dump(tag.memory, 4, 4), "EE EE EE EE");

  for (const int32_t port : {1, 127}) {
    RfReader().port = port;
    RfReader().calls.clear();
    EXPECT_TRUE(Ask("COM#" + std::to_string(port) + "|" + kBlank).starts_with("PYL1#")) << port;
    EXPECT_EQ(RfReader().calls[0], "Open_Serial_Port(" + std::to_string(port) + ", 19200)");
  }
  EXPECT_EQ(Dump(tag.memory, 4, 4), "12 34 00 00");
}

TEST(Keldll, NeedsEveryRequiredParameter) {
  for (const std::string& request : {kSetting, kClear, kUser, kPreset}) {
    for (size_t at = request.find("YEAR"); at < request.size(); at = request.find('|', at) + 1) {
      const std::string lacking = std::string(request).replace(at, 1, "?");
      EXPECT_EQ(Ask(lacking), kIncomplete) << lacking;
    }
  }
}

TEST(Keldll, RefusesValuesThatDoNotFitBeforeTouchingTheCard) {
  SetUpCounter();
  const std::string sale = kUser + kPurchase1;
  for (const std::string& request :
       {"YHH#65536|" + sale, "YHH#4294967297|" + sale, "GML1#65536|" + sale, "GML4#-1|" + sale,
        "GMCS1#-1|" + sale, "TJL1#65536|" + sale, "YEAR#-1|" + sale, "BJL1#65536|" + kSetting,
        "GFL1#-1|" + kSetting, "BB#-1|" + kSetting, "CZL#65536|" + kPreset}) {
    EXPECT_EQ(Ask(request), kIncomplete) << request;
  }
  for (const char* unit_code : {"65536", "-1", "4294967297"}) {
    Configure("type=1\npara2="s + unit_code);
    EXPECT_EQ(Ask(kBlank), kIncomplete) << unit_code;
  }
  EXPECT_EQ(RfReader().calls, Calls{});
}

TEST(Keldll, SelectsTheSeed) {
  const auto check_byte = [](const char* para1) {
    Configure("para1="s + para1);
    return Ask(kBlank).substr(52, 2);
  };
  EXPECT_EQ(check_byte("1"), "F3");
  EXPECT_EQ(check_byte("258"), "D4");
  EXPECT_EQ(check_byte("3"), "99");
  EXPECT_EQ(check_byte("0xA1"), "1F");
  SaveKeys("[keldll]\nSeed1=A1\nSeed2=b2");
  EXPECT_EQ(check_byte("1"), "1F");
  EXPECT_EQ(check_byte("2"), "4E");

  SaveKeys("[keldll]\nSeed2=178");
  EXPECT_EQ(Ask(kBlank), kIncomplete);
  for (const auto& [how, file] : WaysToRefuse("keldll", "Seed2", "B2")) {
    SaveKeyFile(file);
    EXPECT_EQ(Ask(kBlank), kIncomplete) << how;
  }
  SaveKeys("[keldll]\nSeed2=178");
  std::string buffer = DecodeRequest("");
  EXPECT_EQ(platform::FromGbk(keldll(buffer.data())), kIncomplete);
  EXPECT_EQ(buffer, DecodeRequest(""));
}

TEST(Keldll, DecodesIntoTheCallersBuffer) {
  const std::pair<const char*, const char*> cases[] = {
      {"12ab 0D0B14 04 00 06 3412 0a 00000000 00  83 0D0B14 00 2c E803",
       "KX#04|DWBM#12ab|YHH#1234|KGNBZ#0a|GML#03E8|GMCS#2c|KM#用户卡|"},
      {"0001 0D0B14 04 00 03 0100 00 00000000 00  83 0D0B14 00 2C E803",
       "KX#04|DWBM#0001|YHH#0001|KGNBZ#00|CZL#E82C|KM#用户卡|"},
      {"0001 0D0B14 01 00 07", "KX#01|DWBM#0001|KGNBZ#07|KM#设置卡|"},
      {"0000 000000 02", "KX#02|DWBM#0000|KGNBZ#00|KM#清零卡|"},
      {"0000 000000 03", "KX#03|DWBM#0000|KGNBZ#00|KM#换表卡|"},
      {"0000 000000 05", "KX#05|DWBM#0000|KGNBZ#00|KM#测试卡|"},
      {"0000 000000 06", "KX#06|DWBM#0000|KGNBZ#00|KM#样品卡|"},
      {"0000 000000 07", "KX#07|DWBM#0000|KGNBZ#00|KM#预值卡|"},
      {"0000 000000 09", "KX#09|DWBM#0000|KGNBZ#00|KM#无效卡|"},
      {"0000 000000 00", "KX#00|DWBM#0000|KGNBZ#00|KM#无效卡|"},
  };
  for (const auto& [card, expected] : cases) {
    std::string buffer = DecodeRequest(card);
    EXPECT_EQ(keldll(buffer.data()), buffer.data());
    EXPECT_EQ(platform::FromGbk(buffer.c_str()), expected);
  }
}

TEST(Keldll, DecodesOverTheCardDigitsMovedToTheStart) {
  const std::string digits = "00010D0B1403000000000000000000620123456789ABCDEF0123456789abcdef";
  const std::string request = "CZFX#1|DKSJ1#" + digits + "|COM#1";
  std::string buffer = request;
  keldll(buffer.data());
  const std::string answer = platform::ToGbk("KX#03|DWBM#0001|KGNBZ#00|KM#换表卡|");
  EXPECT_EQ(buffer, answer + '\0' + digits.substr(answer.size() + 1) + '\0' + request.substr(65));
}

TEST(Keldll, LeavesADecodeRequestWithoutCardDataAlone) {
  const std::string short_data = "CZFX#1|DKSJ1#" + std::string(62, '0');
  for (const std::string& request : {"CZFX#1|" + kNoRecord + kNoRecord, short_data,
                                     short_data + "0", short_data + "0|", DecodeRequest("0G")}) {
    std::string buffer = request;
    EXPECT_EQ(platform::FromGbk(keldll(buffer.data())), kIncomplete) << request;
    EXPECT_EQ(buffer, request);
  }
}

TEST(Keldll, WritesTheStartOfTheImageToTheTag) {
  const std::pair<std::string, size_t> cases[] = {
      {kBlank, 8},          {kSetting, 24},           {kClear, 8},
      {kDated + "KX#3", 8}, {kUser + kPurchase1, 28}, {kDated + "KX#5", 8},
      {kPreset, 8}};
  for (const auto& [request, size] : cases) {
    auto& tag = SetUpCounter();
    const std::string digits = Ask(request).substr(22, 2 * size);
    EXPECT_EQ(ToHex(Slice(tag.memory, 4, 28)), digits + std::string(56 - 2 * size, 'E')) << request;
  }
  // Once for each first block, and for the user card's seventh, as it is written and read back.
  EXPECT_EQ(std::ranges::count(RfReader().calls, "Beep_Option()"), 16);
  EXPECT_EQ(Machine().loaded_libraries, 0);
}

TEST(Keldll, OpensTheReaderForEachBlockAndLogsIt) {
  SetUpCounter();
  Machine().files[kLog] = "an earlier call";
  Ask(kBlank);
  EXPECT_EQ(RfReader().calls, (Calls{"Open_Serial_Port(1, 19200)",
                                     "SelectPort(1)",
                                     "Open_Mod()",
                                     "Beep_Option()",
                                     "E5557_Write_Free(0, 1, 0)",
                                     "Close_Mod()",
                                     "Close_Serial_Port(1)",
                                     "Open_Serial_Port(1, 19200)",
                                     "SelectPort(1)",
                                     "Open_Mod()",
                                     "E5557_Write_Free(0, 2, 0)",
                                     "Close_Mod()",
                                     "Close_Serial_Port(1)",
                                     "Open_Serial_Port(1, 19200)",
                                     "SelectPort(1)",
                                     "Open_Mod()",
                                     "Beep_Option()",
                                     "E5557_Direct_Read(0, 1, 0)",
                                     "Close_Mod()",
                                     "Close_Serial_Port(1)",
                                     "Open_Serial_Port(1, 19200)",
                                     "SelectPort(1)",
                                     "Open_Mod()",
                                     "E5557_Direct_Read(0, 2, 0)",
                                     "Close_Mod()",
                                     "Close_Serial_Port(1)"}));
  // The log shows each block read as its bytes up to the first zero: 12 34, and none of 00 00 00
  // 00.
  const std::string written = "写卡打开串口成功\0写卡成功\0"s;
  const std::string read = "读卡打开串口成功\0读卡成功"s;
  EXPECT_EQ(Machine().files[kLog], platform::ToGbk("调用参数" + kBlank + '\0' + written + written +
                                                   read + "\x12\x34\0"s + read + '\0'));

  Machine().locked_files.insert(kLog);
  EXPECT_TRUE(Ask(kBlank).starts_with("PYL1#"));
}

// The reader acknowledges a block that the tag did not take, and only reading it back shows that.
TEST(Keldll, AnswersTheImageOnlyWhenTheTagHoldsIt) {
  const std::string request = kUser + kPurchase1;
  const auto write = [&](sim::Fault fault, size_t step) {
    auto& tag = SetUpCounter();
    sim::Faults() = {};
    sim::Faults().Inject(fault, step);
    const std::string answer = Ask(request);
    return std::tuple{answer, Dump(tag.memory), sim::Faults().steps};
  };
  const auto [image, clean, steps] = write(sim::Fault::kNone, 0);
  ASSERT_TRUE(image.starts_with("PYL1#128|CD1#96|"));
  EXPECT_EQ(clean.substr(12, 3 * 28 - 1), Dump(Hex(image.substr(22, 56))));

  size_t ignored = 0;
  for (const sim::Fault fault : {sim::Fault::kWriteIgnored, sim::Fault::kCardPulled,
                                 sim::Fault::kReplyCut, sim::Fault::kReplyLost}) {
    for (size_t step = 0; step < steps.size(); ++step) {
      SCOPED_TRACE(testing::Message()
                   << steps[step] << " at " << step << ", fault " << static_cast<int>(fault));
      const auto [answer, held, _] = write(fault, step);
      EXPECT_TRUE(answer == kNotWritten || (answer == image && held == clean)) << answer;
      if (fault == sim::Fault::kWriteIgnored && steps[step] == "E5557_Write_Free") {
        EXPECT_EQ(answer, kNotWritten);
        ++ignored;
      }
    }
  }
  EXPECT_EQ(ignored, 7U);
}

TEST(Keldll, AnyAnswerButZeroFailsItsBlockAndTheOthersAreStillTried) {
  for (const char* function :
       {"Open_Serial_Port", "SelectPort", "Open_Mod", "Beep_Option", "E5557_Write_Free"}) {
    auto& tag = SetUpCounter();
    RfReader().forced_answers[function] = {256};
    EXPECT_EQ(Ask(kClear), kNotWritten) << function;
    EXPECT_EQ(Dump(tag.memory, 4, 8), "EE EE EE EE 14 02 00 06") << function;
  }
}

TEST(Keldll, NeedsOnlyTheFunctionsThatOpenWriteAndRead) {
  SetUpCounter();
  for (const std::string missing : {"Open_Serial_Port", "E5557_Write_Free", "E5557_Direct_Read",
                                    "SelectPort", "Beep_Option", "Close_Mod"}) {
    InstallReaderLibrary().erase(missing);
    EXPECT_EQ(Ask(kBlank) == kNotWritten, missing[0] == 'O' || missing[0] == 'E') << missing;
  }
  Machine().libraries.clear();
  EXPECT_EQ(Ask(kBlank), kNotWritten);
  EXPECT_EQ(Machine().files[kLog], platform::ToGbk("调用参数" + kBlank + '\0'));
}

TEST(Keldll, ReadBlockCollectsDigitsOrSaysWhyNot) {
  Poke(SetUpCounter().memory, 4, "41 0A 00 FF");
  Machine().files[kLog] = "";
  codec::RFdkq reader(1);
  EXPECT_EQ(reader.ReadBlock(1), "410A00FF");
  EXPECT_EQ(Machine().files[kLog], platform::ToGbk("读卡打开串口成功\0读卡成功A\n\0"s));

  for (const char* function : {"SelectPort", "E5557_Direct_Read"}) {
    RfReader().forced_answers[function] = {0x105};
    EXPECT_EQ(reader.ReadBlock(2), "无卡或读卡错");
    EXPECT_EQ(reader.status(), 5);
  }
  EXPECT_EQ(reader.ReadBlock(2), "410A00FFEEEEEEEE");
  EXPECT_EQ(codec::RFdkq(2).ReadBlock(1), "打开串口错误");
  InstallReaderLibrary().erase("E5557_Direct_Read");
  EXPECT_EQ(reader.ReadBlock(1), "无卡或读卡错");
  Machine().libraries.clear();
  EXPECT_EQ(reader.ReadBlock(1), "无卡或读卡错");
}

TEST(KeldllSupport, ConvertsAndFills) {
  using namespace codec;
  EXPECT_EQ(RadixConverter::ToStr(0, 16), "0");
  EXPECT_EQ(RadixConverter::ToStr(4294967295.9, 16), "FFFFFFFF");
  EXPECT_EQ(RadixConverter::IntToStr(10, 2), "1010");
  EXPECT_EQ(RadixConverter::ToNumber("1F.C", 16), 31.75);
  EXPECT_EQ(PadZero(3, "1F", "0x"), "0x001F");
  EXPECT_EQ(PadZero(3, "12345", "0x"), "12345");
  EXPECT_EQ(PadZero(3, "", nullptr), "0000");

  const CFString text = CFString(-12) + "ab";
  EXPECT_EQ(text[3], 'a');
  EXPECT_EQ(text[9], '\0');
  EXPECT_STREQ(text.From(3), "ab");
  EXPECT_STREQ(text.From(5), "-12ab");

  CCRC8 crc;
  crc.Calc("ff010d0b14030000000000000000007", 1);
  EXPECT_EQ(crc.Get(), 0x62);
}

TEST(KeldllSupport, MisuseThrows) {
  using namespace codec;
  EXPECT_ANY_THROW(Stack<int>(1).Pop());
  EXPECT_ANY_THROW(RadixConverter::IntToStr(1 << 20, 2));  // One digit more than the stack holds.
  EXPECT_ANY_THROW(RadixConverter::ToStr(-1, 16));
  EXPECT_ANY_THROW(RadixConverter::ToStr(1, 0));
  EXPECT_ANY_THROW(PadZero(4, "", ""));
}

}  // namespace
}  // namespace vorn::test
