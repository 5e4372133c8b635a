#include <array>
#include <functional>

#include "include/tagrd32.h"
#include "simulator/Machine.h"
#include "simulator/cards/T5557.h"
#include "simulator/readers/SerialTagReader.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using namespace std::chrono_literals;
using sim::Machine;
using sim::SerialLines;

const Bytes kPassword = Hex("A1 A2 A3 A4");
const Bytes kData = Hex("D1 D2 D3 D4");
const std::string kUntouched = "EE EE EE EE";

// A reader on COM1, opened.
class Tagrd32 : public testing::Test {
 protected:
  void SetUp() override {
    line.device = &sim::TagReader();
    ASSERT_EQ(id_init0(0, &handle), 1);
    ASSERT_EQ(TakeSent(), "02 03 FD FE 03");
  }

  std::string TakeSent() { return Dump(std::exchange(line.sent, {})); }

  // The result of reading a block from a reader that sends these pieces, and then the buffer.
  std::string ReadBlockGiven(const std::vector<sim::Reply>& pieces) {
    line.device = nullptr;
    line.replies = {};
    for (sim::Reply piece : pieces) {
      piece.delay += 1us;  // After the purge.
      line.replies.Send(piece);
    }
    Bytes block = Hex(kUntouched);
    const int result = srd_5557(handle, 1, block.data());
    return std::to_string(result) + ": " + Dump(block);
  }

  sim::SerialLine& line = SerialLines()[1];
  int32_t handle = 0;
  std::array<uint8_t, TAG_STORE_SIZE> buffer{};
};

TEST_F(Tagrd32, SendsEachCommandsFrameAndCopiesItsData) {
  auto& tag = sim::Slot().Insert<sim::T5557>();
  Poke(tag.Data(), 0, "11 12 13 14 21 22 23 24");
  Poke(tag.Password(), 0, "A1 A2 A3 A4");
  uint8_t* out = buffer.data();
  const uint8_t* password = kPassword.data();
  const uint8_t* data = kData.data();
  const struct {
    std::function<int16_t()> call;
    const char* frame;
    std::string data = "";
  } cases[] = {
      {[&] { return srd_ver(handle, 0, out); }, "02 03 FD FE 03", "53 49 4D 54 41 47 31 2E 30"},
      {[&] { return dv_beep(handle); }, "02 03 F0 F3 03"},
      {[&] { return rst_5557(handle); }, "02 03 00 03 03"},
      {[&] { return grd_5557(handle, out); }, "02 03 11 12 03", "11 12 13 14 21 22 23 24"},
      {[&] { return wake_5557(handle, password); }, "02 07 10 A1 A2 A3 A4 13 03"},
      {[&] { return swr_5557(handle, 3, 0, data); }, "02 09 13 00 D1 D2 D3 D4 03 1D 03"},
      {[&] { return srd_5557(handle, 3, out); }, "02 04 12 03 15 03", "D1 D2 D3 D4"},
      {[&] { return prd_5557(handle, 7, password, out); }, "02 08 14 A1 A2 A3 A4 07 1F 03",
       "A1 A2 A3 A4"},
      {[&] { return pwr_5557(handle, 0, 1, password, data); },
       "02 0D 15 A1 A2 A3 A4 01 D1 D2 D3 D4 00 19 03"},
      {[&] { return swr_flash(handle, 4, 36, data); }, "02 09 21 04 24 D1 D2 D3 D4 0C 03"},
      {[&] { return swr_flash(handle, 0, 39, nullptr); }, "02 05 21 00 27 03 03"},
      {[&] { return srd_flash(handle, 40, 0, out); }, "02 05 20 28 00 0D 03",
       std::string(72, '0') + "D1 D2 D3 D4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    buffer.fill(0xEE);
    auto expected = buffer;
    Poke(expected, 0, c.data);
    EXPECT_EQ(c.call(), 0);
    EXPECT_EQ(TakeSent(), c.frame);
    EXPECT_EQ(Dump(buffer), Dump(expected));
  }
  EXPECT_EQ(Machine().elapsed, 0s);
}

TEST_F(Tagrd32, SendsNothingForWrongArguments) {
  uint8_t* bytes = buffer.data();
  EXPECT_EQ(srd_5557(handle, 8, bytes), -44);
  EXPECT_EQ(swr_5557(handle, -1, 0, bytes), -44);
  EXPECT_EQ(prd_5557(handle, 256, bytes, bytes), -44);
  EXPECT_EQ(pwr_5557(handle, 8, 0, bytes, bytes), -44);
  EXPECT_EQ(srd_flash(handle, 1, 40, bytes), -44);
  EXPECT_EQ(srd_flash(handle, -1, 0, bytes), -43);
  EXPECT_EQ(swr_flash(handle, 5, 36, bytes), -43);
  EXPECT_EQ(swr_flash(handle, 50, -1, bytes), -44);
  EXPECT_EQ(srd_5557(handle, 1, nullptr), -44);
  for (const int32_t reserved : {6666, 8888}) {
    EXPECT_EQ(dv_beep(reserved), -33);
    EXPECT_EQ(ic_exit(reserved), 0);
  }
  EXPECT_EQ(TakeSent(), "");
}

TEST_F(Tagrd32, CopiesOnlyFromASoundReply) {
  const std::pair<std::string, std::string> cases[] = {
      {"02 07 00 11 22 33 44 43 03", "0: 11 22 33 44"},
      {"02 3A 00" + std::string(110, '0') + "3A 03", "0: 00 00 00 00"},
      {"02 3B 00" + std::string(112, '0') + "3B 03", "-40: " + kUntouched},
      {"02 06 00 11 22 33 06 03", "-40: " + kUntouched},
      {"02 02 02 03", "-40: " + kUntouched},
      {"02 07 00 11 22 33 44 42 03", "-40: " + kUntouched},
      {"02 04 05 AA AB 03", "-5: " + kUntouched},
      {"02 03 FF FC 03", "-255: " + kUntouched},
      {"03 07 00 11 22 33 44 43 02", "-42: " + kUntouched},
      {"02 07 00 11 22 33 44 43", "-36: " + kUntouched},
  };
  for (const auto& [reply, expected] : cases)
    EXPECT_EQ(ReadBlockGiven({{Hex(reply)}}), expected) << reply;
}

TEST_F(Tagrd32, WaitsTwoSecondsForAReplyAndAFifthForEachFurtherByte) {
  const Bytes head = Hex("02 07 00 11");
  const Bytes tail = Hex("22 33 44 43 03");
  EXPECT_EQ(ReadBlockGiven({{head, 1990ms}, {tail, 2180ms}}), "0: 11 22 33 44");
  EXPECT_EQ(ReadBlockGiven({{head, 2010ms}, {tail, 2010ms}}), "-36: " + kUntouched);
  EXPECT_EQ(ReadBlockGiven({{head, 0ms}, {tail, 210ms}}), "-36: " + kUntouched);

  // The late bytes are not taken for the next reply.
  platform::Sleep(1s);
  line.device = &sim::TagReader();
  EXPECT_EQ(dv_beep(handle), 0);
}

TEST_F(Tagrd32, ReportsAPortThatFailsOrIsClosed) {
  line.reads_fail = true;
  EXPECT_EQ(dv_beep(handle), -32);
  line.writes_fail = true;
  EXPECT_EQ(dv_beep(handle), -33);
  line.reads_fail = line.writes_fail = false;

  EXPECT_EQ(id_init(0), 0);
  EXPECT_EQ(ic_exit(handle), 0);
  EXPECT_FALSE(line.open);
  EXPECT_EQ(ic_exit(handle), -39);
  EXPECT_EQ(dv_beep(handle), -33);
  EXPECT_EQ(ic_exit(-1), -39);
}

// The tag took the write, but its reply went astray. A repeat is refused by a locked block, or by a
// tag that now wants its new password, so only a read tells that the write arrived.
TEST_F(Tagrd32, AWriteWhoseReplyWentAstrayShowsInARead) {
  sim::Slot().Insert<sim::T5557>().Protect(kPassword);
  const Bytes next = Hex("B1 B2 B3 B4");
  const struct {
    sim::Fault fault;
    int16_t block;
    uint8_t lock;
    const Bytes& data;
    const Bytes& password_after;
  } cases[] = {{sim::Fault::kReplyLost, 3, 1, kData, kPassword},
               {sim::Fault::kReplyGarbled, 4, 1, kData, kPassword},
               {sim::Fault::kReplyCut, 7, 0, next, next}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.block);
    sim::Faults().Inject(c.fault, 0, "tag command 15");
    EXPECT_LT(pwr_5557(handle, c.block, c.lock, kPassword.data(), c.data.data()), -1);
    EXPECT_EQ(pwr_5557(handle, c.block, c.lock, kPassword.data(), c.data.data()), -1);
    EXPECT_EQ(prd_5557(handle, c.block, c.password_after.data(), buffer.data()), 0);
    EXPECT_EQ(Dump(buffer, 0, 4), Dump(c.data));
  }
}

// What a host that reads or waits on the port itself finds there, in milliseconds: the read
// interval, the read total per byte and its constant, the write total per byte and its constant.
std::string HostSettings(const sim::SerialLine& line) {
  const auto& t = line.timeouts;
  std::string text;
  for (const platform::Duration duration :
       {t.read_interval, t.read_per_byte, t.read_constant, t.write_per_byte, t.write_constant}) {
    text += std::to_string(std::chrono::ceil<std::chrono::milliseconds>(duration).count()) + ' ';
  }
  return text + (line.events == platform::SerialPort::Events::kTransmitEmpty ? "TXEMPTY" : "-");
}

TEST_F(Tagrd32, LeavesThePortAsTheHostExpectsItAfterEveryCommand) {
  constexpr auto kSetUp = "200 300 0 0 200 TXEMPTY";
  EXPECT_EQ(HostSettings(line), kSetUp);
  ASSERT_EQ(ic_exit(handle), 0);
  handle = id_init(0);
  ASSERT_NE(handle, 0);
  EXPECT_EQ(HostSettings(line), kSetUp);

  uint8_t* bytes = buffer.data();
  const struct {
    std::function<int16_t()> call;
    int16_t result;
  } cases[] = {
      {[&] { return dv_beep(handle); }, 0},
      {[&] { return srd_5557(handle, 1, bytes); }, -1},  // No tag: the reader refuses.
      {[&] { return srd_flash(handle, 8, 0, bytes); }, 0},
      {[&] {
         line.device = nullptr;
         return rst_5557(handle);
       },
       -36},
      {[&] {
         line.reads_fail = true;
         return rst_5557(handle);
       },
       -32},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.call(), c.result);
    EXPECT_EQ(HostSettings(line), kSetUp) << c.result;
  }
}

TEST_F(Tagrd32, OpensOnlyAPortOnWhichAReaderAnswers) {
  ic_exit(handle);
  SerialLines()[11].device = SerialLines()[12].device = &sim::TagReader();
  EXPECT_NE(id_init(10), 0);
  EXPECT_TRUE(SerialLines()[11].open);
  EXPECT_NE(id_init(-1), 0);
  EXPECT_TRUE(line.open);

  const sim::SerialLine& silent = SerialLines()[2];
  handle = 77;
  for (const int16_t port : std::array<int16_t, 3>{1, 2, 11}) EXPECT_EQ(id_init0(port, &handle), 0);
  EXPECT_EQ(handle, 77);
  EXPECT_FALSE(silent.open);
}

TEST(Tagrd32Helpers, PacksDigitsUpToTheFirstWrongOne) {
  const struct {
    std::string text;
    int32_t count;
    const char* expected;
  } cases[] = {{"1a2Bzz", 2, "0 1A2BZZ 1A 2B EE"},
               {"1a2g", 2, "-41 1A2G 1A EE EE"},
               {"1a2", 3, "-41 1A2 1A EE EE"},
               {"1a", 3, "-41 1A 1A EE EE"},
               {"1a", -1, "0 1A EE EE EE"}};
  for (const auto& c : cases) {
    // Of its exact size, so that reading beyond its end is caught.
    std::vector<char> text(c.text.c_str(), c.text.c_str() + c.text.size() + 1);
    Bytes bytes(3, 0xEE);
    const int result = asc_hex(text.data(), bytes.data(), c.count);
    EXPECT_EQ(std::to_string(result) + ' ' + text.data() + ' ' + Dump(bytes), c.expected);
  }
}

TEST(Tagrd32Helpers, WritesNoMoreThanItShould) {
  char text[] = "??????????";
  EXPECT_EQ(lib_ver(text), 0);
  EXPECT_STREQ(text, "I2????????");
  EXPECT_EQ(hex_asc(kPassword.data(), text, 2), 0);
  EXPECT_STREQ(text, "A1A2");
  EXPECT_EQ(hex_asc(kPassword.data(), text, -1), 0);
  EXPECT_STREQ(text, "");

  Bytes bytes = Hex(kUntouched);
  EXPECT_EQ(asc_asc(kData.data(), bytes.data(), -1), 0);
  EXPECT_EQ(short_uchar(-2, bytes.data()), 0);
  EXPECT_EQ(Dump(bytes), "FE FF EE EE");
  EXPECT_EQ(uchar_long(bytes.data(), nullptr), -44);
  // A 4-byte value comes by its address.
  const float value = 1.5F;
  EXPECT_EQ(float_uchar(&value, bytes.data()), 0);
  EXPECT_EQ(Dump(bytes), "00 00 C0 3F");
  EXPECT_EQ(long_uchar(nullptr, bytes.data()), -44);

  EXPECT_EQ(id_delay(-5), 0);
  EXPECT_EQ(id_delay(250), 250);
  EXPECT_EQ(Machine().elapsed, 250ms);
}

}  // namespace
}  // namespace vorn::test
