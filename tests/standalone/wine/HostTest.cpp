#include <windows.h>

#include <string>

#include "include/kestcard.h"
#include "include/tagrd32.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "simulator/cards/T5557.h"
#include "simulator/readers/SerialTagReader.h"
#include "tests/standalone/wine/Host.h"
#include "tests/support/Support.h"
#include "tests/support/wine/NullModem.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;
using namespace std::string_literals;

TEST(CHost, UsesKestcard) {
  const auto insert = [](char letter) {
    auto& card = sim::Slot().Insert<sim::T5557>();
    card.Protect(Hex("31 47 15 93"));
    card.Data()[0] = letter;
  };
  EXPECT_STREQ(UseKestcard(insert),
               "8 QMRT1.0\n"
               "too wide 5, sell 1, read 2: 1 '000042' 7 1500 0 0 ''\n"
               "clear 1, read 5: 1 '' 0 0 0 0 ''\n"
               "check 1, read 1: 3 '000000' 0 0 0 0 '11111111'\n"
               "set 1, read 1: 4 '' 0 0 900 30 ''\n");
}

// The DLL has no key of its own either: a write whose key the host's folder does not hold, or holds
// twice, is refused, and leaves the card as it was.
TEST(CHost, KestcardRefusesAKeyThatTheHostsFolderDoesNotHold) {
  auto& tag = sim::Slot().Insert<sim::T5557>();
  tag.Protect(Hex("31 47 15 93"));
  Poke(tag.Data(), 0, "61 12 34 56 00 00 04 00 50 02 00 47");
  const std::string before = Dump(tag.Data());
  for (const auto& [how, file] : WaysToRefuse("kestcard", "WritePassword", "0A0B0C0D")) {
    SaveKeyFile(file);
    EXPECT_EQ(clrusercard(1), KEST_FAILED) << how;
    EXPECT_EQ(Dump(tag.Data()), before) << how;
  }
  SaveKeys();
  EXPECT_EQ(clrusercard(1), KEST_OK);
  EXPECT_NE(Dump(tag.Data()), before);
}

TEST(CHost, UsesKeldll) {
  // The settings are those of the current directory, not of the host's folder.
  CreateDirectoryW(L"counter", nullptr);
  ASSERT_TRUE(SetCurrentDirectoryW(L"counter"));
  platform::SaveFile("config.ini", "[dkq]\r\ntype=1\r\npara2=1\r\n");
  auto& tag = sim::Slot().Insert<sim::T5557>();

  EXPECT_EQ(UseKeldll(),
            platform::ToGbk("参数不完整\n"
                            "无卡或读写卡错\n"
                            "KX#03|DWBM#0001|KGNBZ#00|KM#换表卡|\n"
                            "PYL1#128|CD1#16|XKSJ1#00010D0B140300000000000000000062|\n"));
  EXPECT_EQ(Dump(tag.Data(), 0, 8), "00 01 0D 0B 14 03 00 00");
  EXPECT_EQ(platform::LoadFile("c:\\jvdlllog.txt"),
            platform::ToGbk("调用参数CZFX#0|KX#3|COM#1|YEAR#13|MONTH#11|DAY#20|\0"
                            "写卡打开串口成功\0写卡成功\0写卡打开串口成功\0写卡成功\0"
                            "读卡打开串口成功\0读卡成功\0读卡打开串口成功\0读卡成功\x14\x03\0"s));
  EXPECT_EQ(GetModuleHandleW(L"HG_RF_READER.dll"), nullptr);
}

TEST(CHost, UsesTagrd32OverASerialPort) {
  sim::Slot().Insert<sim::T5557>().Protect(Hex("A1 A2 A3 A4"));
  const NullModem cable(sim::TagReader());
  EXPECT_STREQ(UseTagrd32(NullModem::kPort - 1),
               "open 1, close 0, again -39, beep -33\n"
               "version 0 53494D544147312E30\n"
               "beep 0, reset 0, wake 0, write -1 0, read -1 \n"
               "with password 0 11130D0A\n"
               "eight 0 0000000011130D0A\n"
               "store 0, fetch 0 0011130D0A\n"
               "packed 0 0000C03F\n"
               "I200C03F 3FC00000 3FC0 1.5\n"
               "long 0 78563412\n"
               "short 0 3412\n"
               "float 0 000000C0\n"
               "waited 1\n");
  EXPECT_EQ(sim::TagReader().beeps, 1);
}

// Closing what Windows calls the process itself succeeds, and closes nothing.
TEST(CHost, Tagrd32ClosesOnlyAPort) {
  for (const int32_t handle : {-1, -2, 0}) EXPECT_EQ(ic_exit(handle), TAG_CLOSE_FAILED) << handle;
}

// What a host that reads or waits on the port itself finds there, in milliseconds: the read
// interval, the read total per byte and its constant, the write total per byte and its constant;
// then the events that a wait ends on.
std::string PortSettings(int32_t handle) {
  COMMTIMEOUTS timeouts{};
  DWORD events = 0;
  if (!GetCommTimeouts(LongToHandle(handle), &timeouts) ||
      !GetCommMask(LongToHandle(handle), &events)) {
    return "no port";
  }
  std::string text;
  for (const DWORD value : {timeouts.ReadIntervalTimeout, timeouts.ReadTotalTimeoutMultiplier,
                            timeouts.ReadTotalTimeoutConstant, timeouts.WriteTotalTimeoutMultiplier,
                            timeouts.WriteTotalTimeoutConstant}) {
    text += std::to_string(value) + ' ';
  }
  return text + (events == EV_TXEMPTY ? "EV_TXEMPTY" : std::to_string(events));
}

// Its replies come later than a host's read of one byte would wait, but well within our own wait.
struct SlowTagReader : sim::SerialDevice {
  sim::Reply Receive(uint8_t byte, int32_t baud) override {
    sim::Reply reply = sim::TagReader().Receive(byte, baud);
    if (!reply.bytes.empty()) reply.delay += 500ms;
    return reply;
  }
};

TEST(CHost, FindsTheTagReadersPortSetUpBetweenCommands) {
  SlowTagReader reader;
  const NullModem cable(reader);
  const std::string set_up = "200 300 0 0 200 EV_TXEMPTY";
  const int32_t handle = id_init(NullModem::kPort - 1);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(PortSettings(handle), set_up);
  EXPECT_EQ(dv_beep(handle), TAG_OK);
  EXPECT_EQ(PortSettings(handle), set_up);
  // No tag, so the reader refuses.
  uint8_t block[TAG_BLOCK_SIZE] = {};
  EXPECT_EQ(srd_5557(handle, 1, block), -1);
  EXPECT_EQ(PortSettings(handle), set_up);
  EXPECT_EQ(ic_exit(handle), TAG_OK);
}

}  // namespace
}  // namespace vorn::test
