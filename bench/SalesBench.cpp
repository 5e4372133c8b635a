// A whole sale on each reader type, on the simulated computer's clock, which only waiting moves,
// against the pauses that the reader's protocol asks for in the exchanges that the sale made.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "cardlib/Library.h"
#include "include/VornMeter.h"
#include "platform/CodePage.h"
#include "platform/Files.h"
#include "simulator/Faults.h"
#include "simulator/Machine.h"
#include "simulator/SerialLine.h"
#include "simulator/UsbBus.h"
#include "simulator/World.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/cards/S50.h"
#include "simulator/cards/T5557.h"
#include "simulator/meters/InfraredMeter.h"
#include "simulator/readers/Readers.h"
#include "simulator/readers/UsbReaders.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::bench {
namespace {

// The records that open an account, as the card library's tests use them.
using test::Electric;
using test::Water;

using namespace std::chrono_literals;
using Milliseconds = std::chrono::duration<double, std::milli>;

constexpr double kMostSlowdown = 1.05;
// On the USB and HID readers, where an SLE4442 does not say whether it took its code, the proof of
// the code may cost this much of the write's own time.
constexpr double kMostForTheProof = 1.2;

// The serial readers. A tick is counted once more than 100 ms have passed, and every card command
// and meter exchange waits for two of them first.
constexpr Milliseconds kTwoTicks = 200ms;
// Every change of line settings: 34 ms before it, and 15 ms after.
constexpr Milliseconds kSpeedChange = 34ms + 15ms;
// The meter wants this between the challenge and the data it is to take...
constexpr Milliseconds kBeforeMeterData = 100ms;
// ...and a long-form read takes each block this long after it began to arrive.
constexpr Milliseconds kBeforeMeterBlock = 10ms;

// The USB and HID readers need this before a read, before a write with a password, and before each
// step of a T5557 password change.
constexpr Milliseconds kSettle = 100ms;
// The reader with a driver is looked at for a reply after each pause of its polling: the first
// look comes after one. Reads of memory, tags and sectors are polled slowly, tag writes quickly.
constexpr Milliseconds kSlowPoll = 50ms;
constexpr Milliseconds kQuickPoll = 20ms;
// The HID readers: before a sector card's UID is read, before a meter exchange, before each chunk
// for the meter, and after the commit, while the meter stores the chunks.
constexpr Milliseconds kBeforeUid = 200ms;
constexpr Milliseconds kBeforeMeterExchange = 1000ms;
constexpr Milliseconds kBeforeChunk = 10ms;
constexpr Milliseconds kAfterCommit = 2000ms;

// The pauses that one sale's exchanges called for, by what they are for.
class Pauses {
 public:
  void Add(const std::string& what, Milliseconds each) {
    const auto same = std::ranges::find_if(
        items_, [&](const Item& item) { return item.what == what && item.each == each; });
    if (same == items_.end()) return items_.push_back({what, each, 1});
    ++same->count;
  }

  Milliseconds Total() const {
    Milliseconds total{};
    for (const Item& item : items_) total += item.count * item.each;
    return total;
  }

  void Print() const {
    for (const auto& [what, each, count] : items_) {
      std::printf("    %3d x %4.0f ms  %s\n", count, each.count(), what.c_str());
    }
  }

 private:
  struct Item {
    std::string what;
    Milliseconds each;
    int count;
  };
  std::vector<Item> items_;
};

// From the steps that the serial reader and the meter announced.
Pauses OfSerialSteps(const std::vector<std::string>& steps, bool short_form) {
  Pauses pauses;
  bool meter_data_due = false;
  for (const std::string& step : steps) {
    if (step == "serial command") {
      pauses.Add("two ticks before a card command", kTwoTicks);
      pauses.Add("the change to 1200 baud for its header", kSpeedChange);
    } else if (step == "memory read" || step == "memory write") {
      pauses.Add("the change to 19200 baud for the data", kSpeedChange);
    } else if (step == "meter key") {
      pauses.Add("two ticks before a meter exchange", kTwoTicks);
      // The long form keeps the line as it is.
      if (short_form) pauses.Add("the change to 19200 baud for the meter", kSpeedChange);
      meter_data_due = true;
    } else if (step == "meter write" && std::exchange(meter_data_due, false)) {
      pauses.Add("before the data for the meter", kBeforeMeterData);
    } else if (step == "meter read" && !short_form) {
      pauses.Add("before each block from the meter", kBeforeMeterBlock);
    }
  }
  return pauses;
}

enum Target : uint8_t { kAt24c02 = 2, kSle4442 = 4, kMeter = 6, kT5557 = 7, kS50 = 8 };

// A memory card's frames carry their address and byte count here.
constexpr size_t kAddressAt = 4;
constexpr size_t kCountAt = 6;
constexpr size_t kChunkSize = 55;

// What a USB or HID reader was sent for an SLE4442 beyond the steps of the write itself: the byte
// by which the card shows that it took the code, and its read-back. No read or write of ours but
// these moves fewer than three bytes.
bool IsProof(const Bytes& frame) {
  constexpr uint8_t kReadChunk = 0, kWriteChunk = 1;
  return frame[2] == kSle4442 && (frame[3] == kReadChunk || frame[3] == kWriteChunk) &&
         frame[kCountAt] < 3;
}

// From the frames that went to a USB or HID reader. Only those of the sales below are known.
Pauses OfFrames(const std::vector<Bytes>& frames, bool hid) {
  const auto command = [&](size_t index) {
    return index < frames.size() ? std::pair(frames[index][2], frames[index][3])
                                 : std::pair<uint8_t, uint8_t>(0, 0);
  };
  const auto poll = [&](Pauses& pauses, Milliseconds pause) {
    if (!hid) pauses.Add("the first poll for the reply", pause);
  };
  Pauses pauses;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Bytes& frame = frames[i];
    const auto [target, operation] = command(i);
    if (target == kT5557) {
      pauses.Add("settling before each tag command", kSettle);
      poll(pauses, operation == 0 ? kSlowPoll : kQuickPoll);
    } else if (target == kS50) {
      constexpr uint8_t kReadSector = 0, kWriteSector = 1, kLoadKey = 2, kUid = 4;
      // A sector read starts with the UID and its key; a sector write with its key.
      const auto sector_command = [&](size_t index, uint8_t wanted) {
        return command(index) == std::pair(uint8_t{kS50}, wanted);
      };
      const bool read_begins = operation == kUid && sector_command(i + 1, kLoadKey) &&
                               sector_command(i + 2, kReadSector);
      const bool write_begins = operation == kLoadKey && sector_command(i + 1, kWriteSector);
      if (read_begins || write_begins)
        pauses.Add("settling before a sector read or write", kSettle);
      if (hid && operation == kUid) pauses.Add("before the UID is read", kBeforeUid);
      poll(pauses, kSlowPoll);
    } else if (target == kAt24c02 || target == kSle4442) {
      constexpr uint8_t kReadChunk = 0, kWriteChunk = 1, kPresent = 2;
      const auto address = [](const Bytes& f) { return f[kAddressAt] | f[kAddressAt + 1] << 8; };
      // A read begins where a chunk does not follow on from the one before.
      const bool read_begins =
          operation == kReadChunk &&
          (i == 0 || command(i - 1) != std::pair(target, kReadChunk) ||
           address(frames[i - 1]) + kChunkSize != static_cast<size_t>(address(frame)));
      // A code presented for a write; the change of a code follows one without a pause.
      const bool write_begins = operation == kPresent && command(i + 1).second == kWriteChunk;
      if (read_begins) pauses.Add("settling before a read", kSettle);
      if (write_begins) pauses.Add("settling before a write with the code", kSettle);
      poll(pauses, kSlowPoll);
    } else if (target == kMeter && hid) {
      constexpr uint8_t kWrite = 5, kChallenge = 6;
      constexpr size_t kChallengeRequestSize = 9;
      constexpr size_t kExtentAt = 5;
      if (operation == kChallenge && frame.size() == kChallengeRequestSize) {
        pauses.Add("before the meter exchange", kBeforeMeterExchange);
      } else if (operation == kWrite && frame[kExtentAt] == 1) {
        pauses.Add("before each chunk for the meter", kBeforeChunk);
      } else if (operation == kWrite) {
        pauses.Add("after the commit", kAfterCommit);
      }
    } else {
      throw std::runtime_error("No pauses are known for the frame " + ToHex(Slice(frame, 0, 4)));
    }
  }
  return pauses;
}

// The next sale to a card that Electric(103) opened.
TEData ElectricSale() {
  TEData rec = Electric(103);
  rec.OperMode = VORN_SALE;
  rec.BuyQty = 700;
  rec.TradeTimes = 4;
  return rec;
}

struct Sale {
  int reader_type;
  const char* what;
  std::function<void()> put_in;  // The card into the slot; a meter stands there always.
  std::variant<TEData, TWData> rec;
};

int32_t WriteAsAHost(const Sale& sale) {
  constexpr int32_t kPort = 1;
  if (const auto* e = std::get_if<TEData>(&sale.rec)) {
    return WriteUserData(kPort, e, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr);
  }
  return WriteUserData(kPort, nullptr, &std::get<TWData>(sale.rec), nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

std::vector<Bytes> FramesSent(int reader_type) {
  if (reader_type == 3) return sim::UsbSockets().at(sim::DriverReader::kPath).sent;
  std::vector<Bytes> frames;
  for (const Bytes& report : sim::UsbSockets().at(sim::DriverlessReader::kPath).sent) {
    frames.emplace_back(report.begin() + 1, report.begin() + 1 + report[2]);
  }
  return frames;
}

bool Measure(const Sale& sale) {
  sim::ResetWorld();
  test::SaveKeys();
  const std::string settings = "[读卡器设置]\n读卡器类型=" + std::to_string(sale.reader_type);
  platform::SaveFile(platform::HostFilePath("VornSystem.ini"), platform::ToGbk(settings));
  sim::PlugInReader(sale.reader_type);
  cardlib::StartLibrary();
  sale.put_in();
  // Only the sale is measured, and not how its card was prepared.
  sim::Faults().steps.clear();
  for (auto& [path, socket] : sim::UsbSockets()) socket.sent.clear();

  const platform::Duration begun = platform::Elapsed();
  const int32_t result = WriteAsAHost(sale);
  // The time that the user takes to press the meter's key is no pause of ours.
  const auto presses = std::ranges::count(sim::Faults().steps, "meter key");
  const Milliseconds pressing = presses * *sim::InfraredMeter().key_pressed_after;
  const Milliseconds took = platform::Elapsed() - begun - pressing;
  cardlib::StopLibrary();
  if (result != VORN_OK) {
    std::printf("Reader type %d, %s: the sale failed with %d\n", sale.reader_type, sale.what,
                result);
    return false;
  }

  // The MWIC_32 reader keeps its pauses, if any, to itself.
  Pauses pauses;
  if (sale.reader_type <= 2) pauses = OfSerialSteps(sim::Faults().steps, sale.reader_type == 1);
  Milliseconds without_proof{};
  if (sale.reader_type == 3 || sale.reader_type >= 5) {
    const bool hid = sale.reader_type >= 5;
    std::vector<Bytes> frames = FramesSent(sale.reader_type);
    pauses = OfFrames(frames, hid);
    std::erase_if(frames, IsProof);
    without_proof = OfFrames(frames, hid).Total();
  }
  const Milliseconds demanded = pauses.Total();
  bool within = took <= kMostSlowdown * demanded;
  if (without_proof > 0ms && demanded > without_proof) {
    within = within && demanded <= kMostForTheProof * without_proof;
    std::printf(
        "Reader type %d, %s: the proof of the code %.0f ms beside %.0f ms, %.3f times; the "
        "limit is %.2f\n",
        sale.reader_type, sale.what, (demanded - without_proof).count(), without_proof.count(),
        demanded / without_proof, kMostForTheProof);
  }
  std::printf("Reader type %d, %s: %.0f ms", sale.reader_type, sale.what, took.count());
  if (presses > 0) std::printf(" beside %.0f ms at the meter's key", pressing.count());
  std::printf(", the pauses %.0f ms, ", demanded.count());
  if (demanded > 0ms) {
    std::printf("%.3f times; the limit is %.2f\n", took / demanded, kMostSlowdown);
  } else {
    std::printf("none demanded, so none may be taken\n");
  }
  pauses.Print();
  return within;
}

}  // namespace
}  // namespace vorn::bench

int main() {
  using namespace vorn::bench;
  using namespace vorn::sim;
  const Sale sales[] = {
      {0, "SLE4442, an account opened on a new card", [] { Slot().Insert<Sle4442>(); },
       Electric(103)},
      {1, "a meter by the short infrared form", [] {}, Electric(120)},
      {2, "a meter by the long infrared form", [] {}, Water(211)},
      {3, "T5557, an account opened on a blank tag", [] { Slot().Insert<T5557>(); }, Water(213)},
      {4, "AT24C02", [] { Slot().Insert<At24c02>(); }, Electric(101)},
      {5, "S50, an account opened on a new card", [] { Slot().Insert<S50>(); }, Electric(130)},
      {6, "a meter by infrared", [] {}, Water(211)},
  };
  // An SLE4442 opened, and sold to, on the readers that do not say whether it took its code.
  std::vector<Sale> coded;
  for (const int reader_type : {3, 5, 6}) {
    coded.push_back({reader_type, "SLE4442, an account opened on a new card",
                     [] { Slot().Insert<Sle4442>(); }, Electric(103)});
    coded.push_back({reader_type, "SLE4442, a sale to an opened card",
                     [] {
                       Slot().Insert<Sle4442>();
                       const TEData opening = Electric(103);
                       if (WriteUserData(1, &opening, nullptr, nullptr, nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr, nullptr) != VORN_OK) {
                         throw std::runtime_error("The card could not be opened");
                       }
                     },
                     ElectricSale()});
  }
  try {
    bool within_limits = true;
    for (const Sale& sale : sales) within_limits = Measure(sale) && within_limits;
    for (const Sale& sale : coded) within_limits = Measure(sale) && within_limits;
    return within_limits ? 0 : 1;
  } catch (const std::exception& error) {
    std::puts(error.what());
    return 1;
  }
}
