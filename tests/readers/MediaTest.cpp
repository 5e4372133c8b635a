#include "common/KeyFile.h"
#include "tests/readers/Desk.h"

namespace vorn::test {
namespace {

struct Medium {
  Kind kind;
  std::vector<int> readers;
  int32_t start;
  int32_t length;
};

// The lengths take several chunks or blocks, and leave a remainder.
const Medium kMedia[] = {
    {kAt24c02, {0, 1, 2, 3, 4, 5, 6}, 250, 120},
    {kSle4442, {0, 1, 2, 3, 4, 5, 6}, 32, 224},
    {kInfraredShort, {1, 3, 5, 6}, 45, 100},
    {kInfraredLong, {0, 2, 3, 5, 6}, 32, 224},
    {kInfraredLong, {0, 3, 5}, 0, 256},
    {kT5557, {3, 5, 6}, 0, 24},
    {kS50, {3, 5, 6}, 0, 32},
    {kS50, {3, 5, 6}, 15, 48},
};

template <class Check>
void ForEachMedium(Check check) {
  for (const Medium& medium : kMedia) {
    for (const int reader : medium.readers) {
      SCOPED_TRACE(testing::Message() << "kind " << int(medium.kind) << " on reader " << reader);
      check(reader, medium);
    }
  }
}

TEST(Media, EachGoesThroughEveryReaderThatSupportsIt) {
  ForEachMedium([](int reader, const Medium& medium) {
    const auto& [kind, readers, start, length] = medium;
    Desk desk(reader, kind);
    ASSERT_EQ(desk.Read(start, length), 0);
    EXPECT_EQ(Dump(desk.buffer, 0, length), Dump(Counting(kind == kS50 ? 0 : start), 0, length));

    const bool has_password = kind == kSle4442 || kind == kT5557 || kind == kS50;
    ASSERT_EQ(has_password ? desk.Change() : 0, 0);
    Bytes expected(desk.Held(start).begin(), desk.Held(start).end());
    CopyBytes(Slice(Counting(0x80), 0, length), expected);
    ASSERT_EQ(desk.Write(start, length, kOther), 0);
    EXPECT_EQ(Dump(desk.Held(start)), Dump(expected));
    EXPECT_EQ(desk.Read(start, length), 0);
  });
}

// These replies carry no check that is examined, so a wrong bit in the data goes unseen.
bool GarblingGoesUnseen(Kind kind) { return kind == kT5557 || kind == kS50; }

TEST(Media, AReadWithAFaultAtAnyStepFailsOrIsRight) {
  ForEachMedium([](int reader, const Medium& medium) {
    const auto& [kind, readers, start, length] = medium;
    Desk sound(reader, kind);
    sound.Read(start, length);
    sound.card.reset();
    const size_t steps = sim::Faults().steps.size();

    for (const Fault fault :
         {Fault::kCardPulled, Fault::kReplyCut, Fault::kReplyGarbled, Fault::kReplyLost}) {
      if (fault == Fault::kReplyGarbled && GarblingGoesUnseen(kind)) continue;
      for (size_t step = 0; step < steps; ++step) {
        Desk desk(reader, kind);
        sim::Faults().Inject(fault, step);
        const int32_t result = desk.Read(start, length);
        EXPECT_TRUE(result < 0 || (fault == Fault::kReplyGarbled && desk.buffer == sound.buffer))
            << "fault " << int(fault) << " at " << sim::Faults().steps.at(step);
      }
    }
  });
}

TEST(Media, ARangeThatAFrameCannotCarryFailsBeforeAnythingIsSent) {
  enum Does { kRead = 1, kWrite = 2, kBoth = 3 };
  const struct {
    int reader;
    Kind kind;
    int32_t start, length;
    Does does;
  } cases[] = {
      {kSerial, kAt24c02, 0, 257, kRead},
      {kSerial, kSle4442, 1, 256, kRead},
      {kSerial, kAt24c02, 0x10000, 1, kBoth},
      {kSerial, kSle4442, 0x10001, 1, kBoth},
      {kSerial, kInfraredLong, 0x10000, 1, kBoth},
      {kSerialShort, kInfraredShort, 256, 1, kBoth},
      {kSerialShort, kInfraredShort, 0, 256, kRead},
      {kSerialShort, kInfraredShort, 0, 255, kWrite},
      {kUsb, kAt24c02, 0xFFF0, 60, kBoth},
      {kUsb, kInfraredLong, 0x10000, 1, kBoth},
      {kUsb, kS50, 256, 0, kBoth},
      {kHid, kSle4442, 0x10001, 1, kBoth},
      {kHid, kInfraredLong, 256, 1, kBoth},
      {kHid, kInfraredLong, 200, 120, kWrite},
      // Nor is anything sent for a medium that the reader lacks.
      {kSerial, kT5557, 0, 24, kRead},
      {kSerial, kS50, 0, 0, kRead},
  };
  for (const auto& [reader, kind, start, length, does] : cases) {
    SCOPED_TRACE(testing::Message() << reader << ' ' << int(kind) << ' ' << start << ' ' << length);
    Desk desk(reader, kind);
    EXPECT_EQ(does & kRead ? desk.Read(start, length) : -1, -1);
    EXPECT_EQ(does & kWrite ? desk.Write(start, length) : -1, -1);
    EXPECT_EQ(desk.card->WriteBytes(desk.buffer, 0, 1, kSle4442), -1);
    EXPECT_EQ(desk.card->ReadBytes(desk.buffer, 0, 1, kWireless), -1);
    EXPECT_TRUE(desk.Sent().empty());
  }
}

TEST(Media, AMalformedKeyRaisesBeforeAnythingIsSent) {
  for (const auto& [reader, kind] : {std::pair{kSerial, kInfraredLong},
                                     {kUsb, kInfraredLong},
                                     {kHid, kInfraredLong},
                                     {kUsb, kS50}}) {
    Desk desk(reader, kind);
    SaveKeys("[VornMeter]\nChallengeSeed=xy");
    EXPECT_THROW(desk.Read(0, 8), MalformedKey);
    EXPECT_THROW(kind == kS50 ? desk.Change() : desk.Write(0, 8), MalformedKey);
    EXPECT_TRUE(desk.Sent().empty());
  }
}

TEST(Media, AMeterWithOtherKeysTakesNothing) {
  for (const auto& [reader, result] : {std::pair{kSerial, -6}, {kUsb, -1}, {kHid, -1}}) {
    Desk desk(reader, kInfraredLong);
    SaveKeys("[VornMeter]\nChallengeSeed=3A");
    EXPECT_EQ(desk.Write(0, 2), result);
    EXPECT_EQ(Dump(desk.Held(0), 0, 2), "00 01");
  }
}

TEST(Prompt, AnimatesUntilTheWaitForTheKeyEndsAfterAHundredTicks) {
  for (const auto& [reader, pauses] : {std::pair{kSerial, 251}, {kUsb, 100}, {kHid, 1100}}) {
    SCOPED_TRACE(reader);
    Desk desk(reader, kInfraredLong);
    sim::InfraredMeter().key_pressed_after.reset();
    EXPECT_EQ(desk.Read(0, 64), -1);
    EXPECT_NEAR(desk.Milliseconds(), pauses + 10100, 5);

    const sim::Computer& machine = sim::Machine();
    ASSERT_EQ(machine.prompts.size(), 51U);
    EXPECT_EQ(machine.prompts[0], "请按键");
    EXPECT_EQ(machine.prompts[1], "请按键>");
    EXPECT_EQ(machine.prompts[7], "请按键>>>>>>>");
    EXPECT_EQ(machine.prompts[8], "请按键>");
    EXPECT_FALSE(machine.prompt_timer);
  }
}

TEST(Messages, AreProcessedOnlyForAMetersKeyAndByTheHidReaders) {
  ForEachMedium([](int reader, const Medium& medium) {
    Desk desk(reader, medium.kind);
    desk.Read(medium.start, medium.length);
    EXPECT_EQ(sim::Machine().message_rounds > 0, reader >= kHid || IsInfrared(medium.kind));
  });
}

TEST(Messages, AHostThatDawdlesOrClosesTheReaderInOneLosesNothing) {
  for (const int reader : {kSerial, kUsb, kHid}) {
    Desk desk(reader, kInfraredLong);
    sim::Machine().host_message = [&] {
      desk.card->Close(1);
      platform::Sleep(20s);
    };
    EXPECT_EQ(desk.Read(0, 64), 0) << reader;
  }
}

}  // namespace
}  // namespace vorn::test
