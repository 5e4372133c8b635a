#include <functional>

#include "cardlib/reader/SetupAPI.h"
#include "tests/readers/Desk.h"

namespace vorn::test {
namespace {

using Frames = std::vector<std::string>;
using Operation = std::function<int32_t(Desk&)>;
using platform::DeviceClass;

Operation Reading(int32_t start, int32_t length) {
  return [=](Desk& desk) { return desk.Read(start, length); };
}

Operation Writing(int32_t start, int32_t length, const Password& password = kPassword) {
  return [=](Desk& desk) { return desk.Write(start, length, password); };
}

Operation Changing(const Password& from = kPassword, const Password& to = kOther) {
  return [=](Desk& desk) { return desk.Change(from, to); };
}

// Key A of the card with UID 1A 2B 3C 4D.
const std::string kKeyA = " ED E2 A1 ED E2 A1 ";
const std::string kGetUid = "01 05 08 04 CD";

TEST(UsbReaders, BothSendTheseFramesWithTheirOwnPauses) {
  const std::string present = "01 08 04 02 11 22 33 CA";
  const struct {
    Kind kind;
    Operation operation;
    Frames frames;
    int64_t usb_milliseconds, hid_milliseconds;
  } cases[] = {
      {kAt24c02,
       Reading(250, 56),
       {"01 09 02 00 FA 00 37 00 02", "01 09 02 00 31 01 01 00 FE"},
       200,
       100},
      {kAt24c02, Reading(0, 0), {}, 100, 100},
      {kAt24c02, Writing(305, 2), {"01 0B 02 01 31 01 02 00 80 81 FF"}, 50, 0},
      {kSle4442, Reading(5, 4), {"01 09 04 00 04 00 05 00 C8"}, 150, 100},
      // The card shows by byte 32, read back, that it took the code. Both reads begin one byte
      // early.
      {kSle4442,
       Writing(32, 2),
       {present, "01 09 04 00 1F 00 03 00 D5", "01 0B 04 01 20 00 02 00 80 81 E9",
        "01 09 04 00 1F 00 02 00 D4"},
       500,
       300},
      // It holds 80 81 already, so byte 128 is made to hold 7F for a moment, and is read back
      // again once it holds 80 again.
      {kSle4442,
       Writing(128, 2),
       {present, "01 09 04 00 7F 00 03 00 B5", "01 0A 04 01 80 00 01 00 7F 35",
        "01 09 04 00 7F 00 02 00 B4", "01 0B 04 01 80 00 02 00 80 81 49",
        "01 09 04 00 7F 00 02 00 B4"},
       700,
       400},
      {kSle4442, Changing(), {present, "01 08 04 03 A1 B2 C3 1B"}, 100, 0},
      {kT5557, Reading(7, 1), {"01 09 07 00 00 00 18 00 D2"}, 150, 100},
      {kT5557,
       Writing(7, 1),
       {"01 25 07 01 00 00 18 00 11 22 33 44 " + Sequence(0x80, 0x97) + " BB"},
       120,
       100},
      {kT5557, Changing(), {"01 11 07 03 00 00 18 00 11 22 33 44 A1 B2 C3 D4 89"}, 120, 100},
      {kT5557,
       Changing({}, kOther),
       {"01 11 07 03 00 00 18 00 00 00 00 00 A1 B2 C3 D4 CD",
        "01 0D 07 02 00 00 18 00 00 08 80 D8 84"},
       240,
       200},
      {kT5557,
       Changing(kPassword, {}),
       {"01 11 07 03 00 00 18 00 11 22 33 44 00 00 00 00 8D",
        "01 12 07 04 00 00 18 00 00 00 00 00 00 08 80 E8 00 AD"},
       240,
       200},
      {kS50,
       Reading(3, 0),
       {kGetUid, "01 11 08 02" + kKeyA + "00 00 00 00 00 00 DF", "01 09 08 00 03 00 00 00 C6"},
       250,
       300},
      {kS50,
       Writing(0, 0),
       {"01 11 08 02 11 22 33 11 22 33 11 22 33 11 22 33 DF",
        "01 29 08 01 00 00 00 00 " + Sequence(0x80, 0x9F) + " E4"},
       200,
       100},
  };
  for (const auto& [kind, operation, frames, usb_milliseconds, hid_milliseconds] : cases) {
    for (const int reader : {kUsb, kHid}) {
      SCOPED_TRACE(testing::PrintToString(frames) + " on reader " + std::to_string(reader));
      Desk desk(reader, kind);
      EXPECT_EQ(operation(desk), 0);
      EXPECT_EQ(desk.Sent(), frames);
      EXPECT_EQ(desk.Milliseconds(), reader == kUsb ? usb_milliseconds : hid_milliseconds);
    }
  }
}

TEST(UsbReaders, EachRelaysToAMeterInItsOwnWay) {
  const std::string open = "01 05 06 00 C7";
  const std::string answer = "01 0F 06 03 08 00 C8 93 B9 2E CE 95 4E C0 DF";
  const std::string fetch = "01 07 06 02 00 00 C7";
  const struct {
    int reader;
    Operation operation;
    Frames frames;
    int64_t milliseconds;  // With 500 for the key, which the USB reader's next look sees at 510.
  } cases[] = {
      {kUsb,
       Reading(45, 65),
       {open, "01 0F 06 01 08 00 B9 8D BE FF D2 FF ED CB BA", answer, fetch,
        "01 08 06 03 01 00 5A 92", fetch},
       100 + 510 + 20 + 100 + 30 + 260},
      {kUsb,
       Writing(45, 10),
       {open, "01 0F 06 01 08 00 B9 88 F5 FF D2 FF ED CB F4", answer,
        "01 48 06 03 41 00 " + Sequence(0x7F, 0x40) + " A5 6D", fetch},
       510 + 20 + 70 + 90},
      {kHid,
       Reading(45, 100),
       {"01 09 06 04 2D 00 64 00 86", "01 07 06 04 2D 01 ED"},
       100 + 1000 + 500 + 10},
      {kHid,
       Writing(10, 120),
       {"01 09 06 06 00 00 00 00 CD", "01 11 06 06 00 00 08 00 C8 93 B9 2E CE 95 4E C0 C4",
        "01 40 06 05 0A 01 37 00 " + Sequence(0x7F, 0x49) + " F3",
        "01 40 06 05 41 01 37 00 " + Sequence(0x48, 0x12) + " B9",
        "01 13 06 05 78 01 0B 00 " + Sequence(0x11, 0x08) + " A7", "01 09 06 05 0A 00 78 00 BC"},
       1000 + 500 + 30 + 2000},
      {kHid,
       Writing(10, 0),
       {"01 09 06 06 00 00 00 00 CD", "01 11 06 06 00 00 08 00 C8 93 B9 2E CE 95 4E C0 C4",
        "01 09 06 05 0A 00 00 00 C4"},
       1000 + 500 + 2000},
  };
  for (const auto& [reader, operation, frames, milliseconds] : cases) {
    Desk desk(reader, kInfraredLong);
    EXPECT_EQ(operation(desk), 0);
    EXPECT_EQ(desk.Sent(), frames);
    EXPECT_EQ(desk.Milliseconds(), milliseconds);
  }
}

TEST(UsbReaders, AKeyChangePassesOverAFailedLoadAndStopsAtAFailedTrailer) {
  const std::string keys = kKeyA + "08 77 8F 69 A1 B2 C3 A1 B2 C3 ";
  {
    Desk desk(kUsb, kS50);
    sim::Faults().Inject(Fault::kReplyLost, 2, "s50 load key");
    EXPECT_EQ(desk.Change(), 0);
    const Frames sent = desk.Sent();
    // The UID is read twice, and then each sector's key loaded and its trailer written.
    ASSERT_EQ(sent.size(), 34U);
    EXPECT_EQ(sent[0], sent[1]);
    EXPECT_EQ(sent[3], "01 17 08 03 00 00" + keys + "41");
    EXPECT_EQ(sent[32], "01 11 08 02" + kKeyA + "11 22 33 11 22 33 DF");
    EXPECT_EQ(sent[33], "01 17 08 03 0F 00" + keys + "4E");
  }
  Desk desk(kHid, kS50);
  sim::Faults().Inject(Fault::kReplyLost, 5, "s50 write trailer");
  EXPECT_EQ(desk.Change(), -4);
  EXPECT_EQ(desk.Sent().size(), 14U);
}

TEST(UsbReaders, RefusalsAndLostRepliesGiveTheirCodes) {
  const struct {
    Kind kind;
    Operation operation;
    const char* lost;
    int32_t usb, hid;
    size_t skipped = 0;  // Steps of that name before the one whose reply is lost.
  } cases[] = {
      // The card says nothing to a code, so a lost reply is no refusal.
      {kSle4442, Writing(32, 2), "present code", -1, -1},
      {kSle4442, Writing(32, 2), "memory write", -1, -1},
      // Where the card holds the bytes already, the first write is of the byte by which it shows
      // that it took the code, and the card tells so without the reply.
      {kSle4442, Writing(128, 2), "memory write", 0, 0},
      {kSle4442, Writing(128, 2), "memory write", -1, -1, 1},
      {kSle4442, Writing(32, 2, kOther), "none", -2, -2},
      {kSle4442, Writing(128, 2, kOther), "none", -2, -2},
      // Nothing to write, and nothing to show.
      {kSle4442, Writing(32, 0), "none", 0, 0},
      {kSle4442, Changing(), "present code", -1, -1},
      {kSle4442, Changing(), "change code", -4, -4},
      {kT5557, Writing(0, 24), "t5557 write", -1, -1},
      {kT5557, Changing({}, kOther), "t5557 configure", -4, -4},
      {kS50, Writing(1, 0), "s50 load key", -3, -3},
      {kS50, Writing(1, 0, kOther), "none", -1, -1},
      {kS50, Changing(), "s50 uid", -3, -3},
      {kS50, Changing(kOther, kPassword), "none", -4, -4},
      {kInfraredLong, Writing(0, 8), "meter write", -1, -1},
  };
  for (const auto& [kind, operation, lost, usb, hid, skipped] : cases) {
    for (const int reader : {kUsb, kHid}) {
      Desk desk(reader, kind);
      sim::Faults().Inject(Fault::kReplyLost, skipped, lost);
      EXPECT_EQ(operation(desk), reader == kUsb ? usb : hid) << int(kind) << lost << reader;
      EXPECT_FALSE(desk.card->ReportsRefusedCode());
    }
  }
  Desk desk(kUsb, kInfraredLong);
  sim::InfraredMeter().acknowledgement = '<';
  EXPECT_EQ(desk.Write(0, 8), -1);
  // No answer from the meter, and in its place a check byte that reads as 'Z'.
  desk.Firmware().quirk = [](Bytes& reply) {
    if (reply[3] == 2) reply = Hex("81 00 06 02 01 EC 00");
  };
  EXPECT_EQ(desk.Write(0, 8), -1);
}

TEST(UsbReaders, TooFewDataFailARead) {
  const struct {
    Kind kind;
    int32_t length;
    int change;  // In the number of data bytes.
    int32_t usb, hid;
  } cases[] = {
      {kAt24c02, 10, -1, -1, -1}, {kAt24c02, 10, -10, -1, -1}, {kAt24c02, 10, 1, 0, 0},
      {kT5557, 1, -1, -1, -1},    {kT5557, 1, 1, 0, 0},        {kS50, 0, -1, -1, -1},
      {kS50, 0, 1, -1, 0},
  };
  for (const auto& row : cases) {
    for (const int reader : {kUsb, kHid}) {
      Desk desk(reader, row.kind);
      desk.Firmware().quirk = [&](Bytes& reply) {
        if (reply[3] == 0) reply.resize(reply.size() + row.change);
      };
      EXPECT_EQ(desk.Read(1, row.length), reader == kUsb ? row.usb : row.hid)
          << int(row.kind) << ' ' << row.change << ' ' << reader;
    }
  }
}

TEST(UsbReaders, TheCountsInAMetersDataAreNotTrusted) {
  // Each changes the replies that carry data.
  const std::pair<int, std::function<void(Bytes&)>> cases[] = {
      {kUsb, [](Bytes& reply) { reply[4] = 0xFF; }},
      {kUsb, [](Bytes& reply) { reply[7] ^= 1; }},
      {kUsb, [](Bytes& reply) { reply = Hex("81 00 06 02 02 00 00 A5"); }},  // Sound, but empty.
      {kHid, [](Bytes& reply) { reply.resize(6); }},
      {kHid, [](Bytes& reply) { reply.resize(4); }},
  };
  for (const auto& row : cases) {
    Desk desk(row.first, kInfraredLong);
    desk.Firmware().quirk = [&](Bytes& reply) {
      if (reply[3] == 2 || reply[3] == 4) row.second(reply);
    };
    EXPECT_EQ(desk.Read(0, 64), -1);
    EXPECT_LE(desk.Sent().size(), row.first == kUsb ? 4U : 2U);
  }
}

// Gives the same bytes to whatever it is sent.
struct Parrot : sim::UsbFunction {
  explicit Parrot(Bytes bytes) : reply{std::move(bytes)} {}
  sim::Reply Receive(ByteView /*message*/) override { return reply; }
  sim::Reply reply;
};

TEST(UsbReaders, AReplysLengthIsAlwaysCheckedAndItsCheckByteForSomeCommands) {
  const struct {
    Kind kind;
    Operation operation;
    std::string reply;
    int32_t result;
  } cases[] = {
      {kT5557, Writing(0, 24), "81 03 00", 0},
      {kT5557, Writing(0, 24), "80 03 46", -1},
      {kT5557, Writing(0, 24), "81 01", -1},
      {kT5557, Writing(0, 24), "81", -1},
      {kT5557, Writing(0, 24), "81 04 00", -1},
      {kT5557, Reading(0, 24), "81 21 " + Dump(Bytes(31)), 0},
      {kT5557, Reading(0, 24), "81 FF " + Dump(Bytes(31)), -1},
      {kS50, [](Desk& desk) { return desk.card->ReadUid() ? 0 : -1; }, "81 0A 0000 01020304 00 00",
       0},
      {kS50, [](Desk& desk) { return desk.card->ReadUid() ? 0 : -1; }, "81 0A 0000 0102", -1},
      {kAt24c02, Writing(0, 1), "81 04 01 41", 0},
      {kAt24c02, Writing(0, 1), "81 04 01 40", -1},
  };
  for (const auto& [kind, operation, reply, result] : cases) {
    Parrot parrot(Hex(reply));
    Desk desk(kUsb, kind);
    desk.Socket().device = &parrot;
    EXPECT_EQ(operation(desk), result) << reply;
  }
}

TEST(UsbReaders, DataBeyondTheBufferAreDropped) {
  Desk desk(kHid, kAt24c02);
  sim::Slot().Insert<sim::At24c02>(2048);
  desk.Firmware().quirk = [](Bytes& reply) { reply.resize(63); };
  EXPECT_EQ(desk.Read(0, 2048), 0);
  EXPECT_TRUE(AllBytesAre(desk.buffer, 0xFF));
}

TEST(UsbReaders, ASilentOneTimesOutWhetherOrNotItsDriverWaits) {
  for (const auto& [reader, kind, waits, milliseconds] : {std::tuple{kUsb, kAt24c02, false, 1050},
                                                          {kUsb, kAt24c02, true, 1050},
                                                          {kUsb, kT5557, true, 100 + 420},
                                                          {kHid, kAt24c02, true, 1010},
                                                          {kHid, kAt24c02, false, 1010}}) {
    Desk desk(reader, kind);
    desk.Socket().device = nullptr;
    desk.Socket().reads_wait = waits;
    EXPECT_EQ(desk.Write(0, 8), -1);
    EXPECT_NEAR(desk.Milliseconds(), milliseconds, 15);
  }
}

// Holds a reader's next reply back until its command has given up.
struct Laggard : sim::UsbFunction {
  explicit Laggard(sim::UsbSocket& socket) : reader(std::exchange(socket.device, this)) {}
  sim::Reply Receive(ByteView message) override {
    sim::Reply reply = reader->Receive(message);
    reply.delay += std::exchange(lag, 0s);
    return reply;
  }

  sim::UsbFunction* reader;
  platform::Duration lag = 0s;
};

TEST(UsbReaders, ALateReplyIsNotTakenForThatOfTheNextCommand) {
  for (const int reader : {kUsb, kHid}) {
    for (const Kind kind : {kAt24c02, kT5557, kInfraredLong}) {
      SCOPED_TRACE(testing::Message() << "kind " << int(kind) << " on reader " << reader);
      Desk desk(reader, kind);
      Laggard laggard(desk.Socket());
      const auto give_up = [&] {
        laggard.lag = 11s;
        EXPECT_EQ(desk.Read(0, 24), -1);
        platform::Sleep(11s);
      };
      give_up();
      desk.Held(0)[0] = 0x77;
      EXPECT_EQ(desk.Read(0, 24), 0);
      EXPECT_EQ(desk.buffer[0], 0x77);

      give_up();
      desk.Socket().device = nullptr;
      EXPECT_EQ(desk.Write(0, 24), -1);
    }
  }
}

TEST(UsbReaders, ABrokenOrClosedOneFails) {
  Desk desk(kUsb, kAt24c02);
  desk.Socket().broken = true;
  EXPECT_EQ(desk.Read(0, 8), -1);
  desk.card->Open(1, 0);
  desk.card->Close(1);
  EXPECT_FALSE(desk.Socket().open);
  EXPECT_EQ(desk.Read(0, 8), -1);
}

TEST(DeviceFinder, PrefersTheFirstIdentifierAndSaysWhatIsWrong) {
  const auto complaint = [](DeviceClass device_class) -> std::string {
    try {
      cardlib::OpenReaderDevice(device_class);
      return "";
    } catch (const std::runtime_error& error) {
      return error.what();
    }
  };
  for (const char* path : {"a#vid_5131&pid_2007", "b#vid_5131&pid_48ff", "c#vid_0471&pid_0551"}) {
    sim::UsbSockets()[path].device_class = DeviceClass::kHid;
  }
  sim::UsbSockets()["d#vid_0471&pid_0552"].device_class = DeviceClass::kUsb;
  EXPECT_EQ(cardlib::FindDevicePath(DeviceClass::kHid), "b#vid_5131&pid_48ff");
  EXPECT_EQ(complaint(DeviceClass::kUsb), "请检查读写器是否连接正确！");
  sim::UsbSockets()["b#vid_5131&pid_48ff"].open = true;
  EXPECT_EQ(complaint(DeviceClass::kHid), "打开读写器设备出错！");
}

}  // namespace
}  // namespace vorn::test
