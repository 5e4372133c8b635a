// Which card a port means: the one in memory, or what the reader is facing.
#include "simulator/Machine.h"
#include "simulator/Scripted.h"
#include "simulator/meters/InfraredMeter.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using cardlib::CardImage;
using sim::Faults;

// Each test starts from the bytes of an unused simulated SLE4442, handed over through GetCardData.
// SetCardData gets two buffers of its own to fill, so a composed image can be told apart from the
// card in memory.
class PortModes : public CardInMemory {
 protected:
  void SetUp() override {
    CardInMemory::SetUp();
    CardImage factory{};
    CopyBytes(sim::Sle4442().memory, factory);
    GetCardData(factory.data());
  }

  int32_t Compose(const TEData* e, const TWData* w) {
    return SetCardData(e, w, {}, {}, {}, {}, {}, {}, {}, {}, {}, image_.data(), psc_.data());
  }

  std::array<uint8_t, VORN_CARD_SIZE> image_{};
  std::array<uint8_t, 8> psc_{};
};

TEST_F(PortModes, ComposingWritesNothing) {
  const CardImage before = card;
  for (const int32_t type : {130, 132, 170}) {
    const TEData on_a_real_card = Electric(type);
    EXPECT_EQ(Compose(&on_a_real_card, nullptr), -1) << type;
  }
  // Without a record the answer is -121, and neither this call nor the refusals above leave a byte
  // in the output buffer.
  EXPECT_EQ(Compose(nullptr, nullptr), -121);
  EXPECT_TRUE(AllBytesAre(image_, 0));

  const TWData rec = Water(203);
  ASSERT_EQ(Compose(nullptr, &rec), 0);
  // From byte 6 come the user-card marker 0D 0D, area code 0x12 in two bytes with the low one
  // first, card type 1, and user number 0x1234 in five bytes, low one first.
  EXPECT_EQ(Dump(image_, 4, 12), "FF FF 0D 0D 12 00 01 34 12 00 00 00");
  EXPECT_EQ(Dump(image_, 32, 3), "00 01 23");
  EXPECT_EQ(Dump(psc_), "03 04 25 00 00 00 00 00");
  EXPECT_EQ(card, before);
  EXPECT_TRUE(Faults().steps.empty());
  EXPECT_TRUE(sim::Outside().calls.empty());
}

TEST_F(PortModes, TheCardInMemoryIsWrittenAndDetectedWithoutAReader) {
  ASSERT_EQ(Write(Electric(103), kMemory), 0);
  // No reader is open here, so this port finds the card in memory.
  EXPECT_EQ(ReadHeader(0, VORN_PORT_OPENED), kOurHeader);

  CardImage bytes{1, 2};
  // 2046 + 2 ends exactly at 2048 and is accepted, while 2047 + 2 runs one byte past the end. The
  // read from 2045 then gives an untouched zero before the 1 and 2.
  EXPECT_EQ(WriteCard(kMemory, 0, 2046, 2, bytes.data(), nullptr), 0);
  EXPECT_EQ(WriteCard(kMemory, 0, 2047, 2, bytes.data(), nullptr), -1);
  EXPECT_EQ(ReadCard(kMemory, VORN_SLE4442, 2045, 3, bytes.data()), 0);
  EXPECT_EQ(Dump(bytes, 0, 3), "00 01 02");
  EXPECT_EQ(ReadCard(kMemory, VORN_S50, 0, 0, bytes.data()), -1);
  EXPECT_TRUE(Faults().steps.empty());
}

TEST_F(PortModes, MemoryNeverTakesASaleWhileAReaderIsOpen) {
  const auto& real = sim::Slot().Insert<sim::Sle4442>();
  ASSERT_EQ(Write(Electric(103), kMemory), 0);
  ASSERT_EQ(OpenComm(kPort), 0);
  ASSERT_EQ(Write(Electric(103), kMemory), 0);
  // With a reader open, this port means the card in the reader, while kMemory still means the
  // image. The amounts tell the two apart: 7 on the real card, 500 (F4 01) in memory.
  ASSERT_EQ(Write(With(Electric(103), &TEData::BuyQty, 7), VORN_PORT_OPENED), 0);
  ASSERT_EQ(CloseComm(), 0);
  EXPECT_EQ(Dump(real.memory, 220, 3), "07 00 00");
  EXPECT_EQ(Dump(card, 220, 3), "F4 01 00");
}

TEST_F(PortModes, AFailedSaleDoesNotReachTheMeterWithTheNextOne) {
  auto& meter = sim::InfraredMeter();
  const TEData electric = Electric(120);
  const TWData refused = With(Water(211, 2), &TWData::Amount, -1);
  ASSERT_EQ(OpenComm(kPort), 0);
  EXPECT_EQ(Write({.electric = &electric, .water = {&refused}}, VORN_PORT_OPENED), -68);
  meter.acknowledgement = 'U';
  EXPECT_EQ(Write(Water(211, 2), VORN_PORT_OPENED), -1);

  meter.acknowledgement = 'Z';
  ASSERT_EQ(Write(Water(211, 1), VORN_PORT_OPENED), 0);
  // This is the accepted sale of slot 1. Zeros at 28 and 88 show that nothing from the two failed
  // calls went out with it.
  EXPECT_EQ(Dump(meter.memory, 48, 3), "00 01 23");
  EXPECT_EQ(Dump(meter.memory, 28, 3), "00 00 00");
  EXPECT_EQ(Dump(meter.memory, 88, 3), "00 00 00");
}

TEST_F(PortModes, WithNoCardTheReaderAndTheReadModeChooseAMeter) {
  using enum platform::Choice;
  // No other path in the table gives this value, so it shows that the wireless library was asked.
  constexpr int32_t kFromWirelessLibrary = 33;
  const struct {
    int reader, mode;
    platform::Choice choice;
    int32_t result;
    size_t infrared_bytes;
  } cases[] = {
      {0, 0, kNone, -1, 0},  {1, 0, kNone, 0, 47},   {2, 0, kNone, 0, 256},
      {5, 0, kNone, 0, 256}, {6, 1, kNone, 0, 256},  {6, 2, kNone, kFromWirelessLibrary, 0},
      {6, 3, kUpper, -1, 0}, {6, 0, kUpper, 0, 256}, {6, 0, kLower, kFromWirelessLibrary, 0},
      {6, 0, kNone, -1, 0},
  };
  sim::Outside().Script("WireLess_Meter.ReadLessUserCard", kFromWirelessLibrary);
  for (const auto& test : cases) {
    SCOPED_TRACE(&test - cases);
    UseReader(test.reader, "[系统参数]\n读卡模式=" + std::to_string(test.mode));
    auto& meter = sim::InfraredMeter() = {};
    Poke(meter.memory, 0, "43 CC 00 12 00 01 34 12");
    sim::Machine().choice = test.choice;
    EXPECT_EQ(std::get<0>(ReadHeader(0)), test.result);
    EXPECT_EQ(meter.length, test.infrared_bytes);
  }
  // Dialogs add up over the whole table. The three rows with reader 6 and mode 0 ask, once for
  // each choice; mode 3 fails without asking, although its row has a choice ready.
  EXPECT_EQ(sim::Machine().dialogs,
            std::vector<std::string>(3, "请选择所读卡型: 红   外 / 无   线"));
}

}  // namespace
}  // namespace vorn::test
