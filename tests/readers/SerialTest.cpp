#include <functional>

#include "tests/readers/Desk.h"

namespace vorn::test {
namespace {

sim::SerialLine& Line() { return sim::SerialLines().at(1); }

// The frame that answers the simulated meter's first challenge, 11 32 54 76 98 BA DC FE.
const std::string kAnswer = " AA 08 37 6C 46 D1 31 6A B1 3F ";

TEST(SerialReader, SendsTheseBytesWithThesePauses) {
  const std::string zeros = Dump(Bytes(28));
  const struct {
    int reader;
    Kind kind;
    std::function<int32_t(Desk&)> operation;
    std::string sent;
    int64_t milliseconds;  // Two ticks, 49 for each change of speed, and 500 for a meter's key.
  } cases[] = {
      {0, kAt24c02, [](Desk& d) { return d.Read(0x105, 3); },
       "52 0A 00 05 01 03 00 00 00 00 53 05 06", 300},
      {0, kSle4442, [](Desk& d) { return d.Read(5, 1); }, "52 0A 01 04 00 02 00 00 00 00 53 04",
       300},
      {0, kAt24c02, [](Desk& d) { return d.Read(7, 1); }, "52 0A 00 07 00 01 00 00 00 00 53", 300},
      {0, kAt24c02, [](Desk& d) { return d.Write(7, 0); }, "57 0A 00 07 00 00 00 00 00 00", 300},
      {0, kAt24c02, [](Desk& d) { return d.Write(0x105, 2); },
       "57 0A 00 05 01 02 00 00 00 00 80 81", 300},
      {0, kSle4442, [](Desk& d) { return d.Write(32, 2); },
       "57 0A 01 20 00 02 00 11 22 33 55 00 80 81", 300},
      {0, kSle4442, [](Desk& d) { return d.Change(); },
       "77 06 01 01 00 03 00 11 22 33 55 00 A1 B2 C3", 251},
      {1, kInfraredShort, [](Desk& d) { return d.Read(45, 100); },
       "72 AA 08 46 72 64 2D 01 02 03 04" + kAnswer + "69", 751},
      {1, kInfraredShort, [](Desk& d) { return d.Write(45, 2); },
       "72 AA 08 46 77 02 2D 01 02 03 04" + kAnswer + "AA 03 80 81 68 69", 851},
      {2, kInfraredLong, [](Desk& d) { return d.Read(0x102, 129); },
       "72 AA 08 46 72 81 00 02 01 01 02" + kAnswer + "AA 01 A5 AA 01 A5 69", 781},
      {2, kInfraredLong, [](Desk& d) { return d.Write(45, 100); },
       "72 AA 08 46 77 64 00 2D 00 01 02" + kAnswer + "AA 41 " + Sequence(0x80, 0xBF) +
           " 5A AA 25 " + Sequence(0xC0, 0xE3) + " E8 " + zeros + " 69",
       851},
  };
  for (const auto& [reader, kind, operation, sent, milliseconds] : cases) {
    Desk desk(reader, kind);
    EXPECT_EQ(operation(desk), 0) << sent;
    EXPECT_EQ(Dump(Line().sent), sent);
    EXPECT_EQ(desk.Milliseconds(), milliseconds) << sent;
  }
}

// The long form keeps a line that is at 19200 baud already, and spares the two pauses of a change.
TEST(SerialReader, TheLongFormChangesOnlyASlowLinesSpeed) {
  for (const auto& [baud, milliseconds] :
       {std::pair{cardlib::kSlowBaud, 781}, {cardlib::kFastBaud, 732}}) {
    Desk desk(2, kInfraredLong);
    desk.card->Close(1);
    desk.card->Open(1, baud);
    EXPECT_EQ(desk.Read(0x102, 129), 0);
    EXPECT_EQ(Line().baud, cardlib::kFastBaud);
    EXPECT_EQ(desk.Milliseconds(), milliseconds) << baud;
  }
}

TEST(SerialReader, OnlyType0StaysSlowOnWindows4) {
  for (const auto& [reader, speed, baud] : {std::tuple{0, 6, 1200}, {2, 10, 19200}}) {
    Desk desk(reader, kAt24c02, 4);
    EXPECT_EQ(desk.Read(0, 4), 0);
    EXPECT_EQ(Line().sent[1], speed);
    EXPECT_EQ(Line().baud, baud);
  }
}

TEST(SerialReader, AWrongCodeIsReportedAndNoDataFollow) {
  Desk desk(kSerial, kSle4442);
  EXPECT_TRUE(desk.card->ReportsRefusedCode());
  EXPECT_EQ(desk.Write(32, 2, kOther), -2);
  EXPECT_EQ(Line().sent.back(), 'U');
  EXPECT_EQ(desk.Change(kOther, kPassword), -3);
  EXPECT_EQ(Line().sent.back(), 'U');
}

TEST(SerialReader, FaultsGiveTheirCodes) {
  enum Does { kRead, kWrite, kChange };
  const struct {
    Kind kind;
    Does does;
    const char* step;
    Fault fault;
    int32_t result;
  } cases[] = {
      {kAt24c02, kRead, "serial command", Fault::kReplyGarbled, -1},
      {kAt24c02, kWrite, "memory write", Fault::kReplyLost, -1},
      {kAt24c02, kWrite, "memory write", Fault::kReplyGarbled, 0},
      // Only the reader's letter for it is a refusal.
      {kSle4442, kWrite, "present code", Fault::kReplyGarbled, -1},
      {kSle4442, kWrite, "present code", Fault::kReplyLost, -1},
      {kSle4442, kChange, "serial command", Fault::kReplyGarbled, -4},
      {kSle4442, kChange, "present code", Fault::kReplyGarbled, 0},
      {kSle4442, kChange, "change code", Fault::kReplyLost, -4},
      {kInfraredLong, kRead, "meter key", Fault::kReplyCut, -1},
      {kInfraredLong, kRead, "meter challenge", Fault::kReplyCut, -3},
      {kInfraredLong, kRead, "meter read", Fault::kReplyCut, -4},
      {kInfraredLong, kRead, "meter read", Fault::kReplyGarbled, -5},
      {kInfraredLong, kWrite, "meter write", Fault::kReplyLost, -6},
  };
  for (const auto& [kind, does, step, fault, result] : cases) {
    SCOPED_TRACE(testing::Message() << step << ' ' << int(fault));
    Desk desk(kSerial, kind);
    sim::Faults().Inject(fault, 0, step);
    EXPECT_EQ(does == kRead    ? desk.Read(32, 8)
              : does == kWrite ? desk.Write(32, 8)
                               : desk.Change(),
              result);
    EXPECT_TRUE(does != kRead || AllBytesAre(Slice(desk.buffer, 0, 256), 0));
    EXPECT_TRUE(!IsInfrared(kind) || Line().sent.back() == 'i');
  }
}

TEST(SerialReader, AMetersRefusalEndsTheWriteAtThatBlock) {
  for (const auto& [letter, result] : {std::pair{'U', -7}, {'<', -8}, {'z', -9}}) {
    Desk desk(kSerial, kInfraredLong);
    sim::InfraredMeter().acknowledgement = letter;
    EXPECT_EQ(desk.Write(0, 128), result);
    EXPECT_EQ(Line().sent.size(), 1U + 10 + 10 + 67 + 1);
  }
}

TEST(SerialReader, EachFormKnowsItsMeters) {
  for (const auto& [reader, kind, model, result] : {std::tuple{2, kInfraredLong, 'U', 0},
                                                    {2, kInfraredLong, 'A', -2},
                                                    {1, kInfraredShort, 'U', -2}}) {
    Desk desk(reader, kind);
    sim::InfraredMeter().model = model;
    EXPECT_EQ(desk.Read(0, 8), result);
  }
}

TEST(SerialReader, ASilentOneTimesOutAfterTwentyTicksAndAClosedPortRaises) {
  Desk desk(kSerial, kAt24c02);
  Line().device = nullptr;
  EXPECT_EQ(desk.Read(0, 8), -1);
  EXPECT_EQ(desk.Milliseconds(), 251 + 2020);

  desk.card->Open(1, 19200);
  desk.card->Close(0);
  EXPECT_TRUE(Line().open);
  desk.card->Close(1);
  EXPECT_FALSE(Line().open);
  EXPECT_THROW(desk.Read(0, 8), std::runtime_error);
  EXPECT_THROW(desk.card->Open(2, 1200), std::runtime_error);
}

TEST(SerialReader, LeftoversOnTheLineDoNotReachTheNextOperation) {
  Desk desk(kSerial, kAt24c02);
  Line().replies.Send({Bytes{'R'}, 100ms});
  EXPECT_EQ(desk.Read(0, 3), 0);
  EXPECT_EQ(Dump(desk.buffer, 0, 3), "00 01 02");
  Line().replies.Send({Bytes(20)});
  EXPECT_EQ(desk.card->ReadBytes(desk.buffer, 0, 8, kInfraredLong), 0);
}

}  // namespace
}  // namespace vorn::test
