// A sale on every medium through every reader that takes it, with each device step failed in turn
// in each way that a device can fail. Whatever happens, the host is told the truth, the reader is
// closed again, and an SLE4442 is never brought nearer its lock by more than one code per call.
#include <functional>
#include <set>

#include "include/kestcard.h"
#include "simulator/SerialLine.h"
#include "simulator/UsbBus.h"
#include "simulator/World.h"
#include "simulator/cards/S50.h"
#include "simulator/cards/T5557.h"
#include "simulator/cards/TouchMemory.h"
#include "simulator/meters/InfraredMeter.h"
#include "simulator/readers/MwicReader.h"
#include "simulator/readers/OneWireAdapter.h"
#include "simulator/readers/RfReader.h"
#include "tests/cardlib/Fixture.h"
#include "tests/control/vendors/Vendor.h"
#include "tests/touchcard/Bench.h"

namespace vorn::test {
namespace {

using sim::Fault;
using sim::Faults;
using sim::Slot;
using Cases = std::set<std::string>;

constexpr Fault kFaults[] = {Fault::kCardPulled, Fault::kWriteIgnored, Fault::kReplyCut,
                             Fault::kReplyGarbled, Fault::kReplyLost};

std::string NameOf(Fault fault) {
  switch (fault) {
    case Fault::kCardPulled:
      return "pulled";
    case Fault::kWriteIgnored:
      return "ignored";
    case Fault::kReplyCut:
      return "cut";
    case Fault::kReplyGarbled:
      return "garbled";
    case Fault::kReplyLost:
      return "lost";
    default:
      return "none";
  }
}

void Append(Bytes& bytes, ByteView more) { bytes.insert(bytes.end(), more.begin(), more.end()); }

// All that the card in the slot holds, its code or keys included; or the meter's memory when there
// is no card.
Bytes Held() {
  Slot().PutBack();
  Bytes held;
  if (const auto* chip = Slot().Find<sim::Sle4442>()) {
    Append(held, chip->memory);
    Append(held, chip->code);
  } else if (const auto* memory_card = Slot().Find<sim::MemoryCard>()) {
    Append(held, memory_card->memory);
  } else if (const auto* tag = Slot().Find<sim::T5557>()) {
    Append(held, tag->memory);
  } else if (const auto* s50 = Slot().Find<sim::S50>()) {
    for (const auto& sector : s50->sectors) {
      Append(held, sector.data);
      Append(held, sector.key_a);
      Append(held, sector.key_b);
    }
  } else if (const auto* ds1991 = Slot().Find<sim::DS1991>()) {
    for (const auto& subkey : ds1991->subkeys) {
      Append(held, subkey.identifier);
      Append(held, subkey.password);
      Append(held, subkey.data);
    }
    Append(held, ds1991->scratchpad);
  } else if (const auto* ds1961 = Slot().Find<sim::DS1961>()) {
    // Its stamp is new at every write, and the rest is enciphered under it.
    Append(held, Slice(AsBytes(touchcard::DecipheredImage()), 8, 120));
    Append(held, ds1961->secret);
  } else {
    Append(held, sim::InfraredMeter().memory);
  }
  return held;
}

int WrongCodes() {
  Slot().PutBack();
  const auto* card = Slot().Find<sim::Sle4442>();
  return card == nullptr ? 0 : card->wrong_codes;
}

// What a call has left open: every serial port, USB device, reader library, 1-Wire session and
// window that the host has no way to close.
std::string LeftOpen() {
  std::string open;
  for (const auto& [number, line] : sim::SerialLines()) {
    if (line.open) open += " COM" + std::to_string(number);
  }
  for (const auto& [path, socket] : sim::UsbSockets()) {
    if (socket.open) open += " " + path;
  }
  if (sim::MwicReader().open_handle != 0) open += " MWIC_32";
  if (sim::RfReader().IsOpen()) open += " RF reader";
  if (!sim::TouchReader().sessions.empty()) open += " 1-Wire session";
  if (sim::Machine().prompt_timer) open += " prompt";
  if (sim::Machine().com_scopes != 0) open += " COM scope";
  return open;
}

// One sale: how its world is made, and the call that is to be trusted.
struct Sale {
  std::string name;
  std::function<void()> prepare;
  std::function<bool()> sell;

  // The step and fault, as "step: fault", after which the call reports a sale that the card does
  // not hold, because nothing in the protocol can tell.
  Cases unseen = {};

  // Those after which the call fails with the card changed, and the same call made again does not
  // leave the card as a clean sale would.
  Cases stuck = {};
};

// What one call did.
struct Outcome {
  Bytes held_before;
  bool sold = false;
  Bytes held;
  std::vector<std::string> steps;
  bool retry_sold = false;
  Bytes held_after_retry;
};

// After a failure that left the card neither as it was nor with the sale, the call is made again.
Outcome Run(const Sale& sale, size_t step, Fault fault, const Bytes& clean = {}) {
  sim::ResetWorld();
  SaveKeys();
  sale.prepare();
  Faults() = {};
  if (fault != Fault::kNone) Faults().Inject(fault, step);

  Outcome outcome;
  outcome.held_before = Held();
  const auto call = [&](const char* which) {
    const int wrong_codes = WrongCodes();
    const bool sold = sale.sell();
    EXPECT_LE(WrongCodes() - wrong_codes, 1) << which;
    EXPECT_EQ(LeftOpen(), "") << which;
    return sold;
  };
  outcome.sold = call("the call");
  outcome.steps = Faults().steps;
  outcome.held = Held();
  if (!outcome.sold && fault != Fault::kNone && outcome.held != clean) {
    Faults() = {};
    outcome.retry_sold = call("the call made again");
    outcome.held_after_retry = Held();
  }
  cardlib::StopLibrary();
  return outcome;
}

void Sweep(const Sale& sale) {
  SCOPED_TRACE(sale.name);
  const Outcome clean = Run(sale, 0, Fault::kNone);
  ASSERT_TRUE(clean.sold);
  ASSERT_FALSE(clean.steps.empty());
  // Otherwise a sale that never arrived would look like one that did.
  ASSERT_NE(clean.held, clean.held_before);

  Cases unseen;
  Cases stuck;
  for (size_t step = 0; step < clean.steps.size(); ++step) {
    for (const Fault fault : kFaults) {
      const std::string name = clean.steps[step] + ": " + NameOf(fault);
      SCOPED_TRACE(testing::Message() << "step " << step << ", " << name);
      const Outcome faulty = Run(sale, step, fault, clean.held);
      ASSERT_LT(step, faulty.steps.size());
      ASSERT_EQ(faulty.steps[step], clean.steps[step]);
      if (faulty.sold) {
        if (faulty.held != clean.held) unseen.insert(name);
      } else if (faulty.held != clean.held &&
                 (!faulty.retry_sold || faulty.held_after_retry != clean.held)) {
        stuck.insert(name);
      }
    }
  }
  EXPECT_EQ(unseen, sale.unseen);
  EXPECT_EQ(stuck, sale.stuck);
}

// The card library's own cards, through WriteUserData on port 1.

void StartWith(int reader_type) {
  SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器类型=" + std::to_string(reader_type));
  sim::PlugInReader(reader_type);
  cardlib::StartLibrary();
}

using Insert = std::function<void()>;

void FactorySle4442() { Slot().Insert<sim::Sle4442>().maker_bytes_protected = true; }
void At24c02() { Slot().Insert<sim::At24c02>(); }
void BlankT5557() { Slot().Insert<sim::T5557>(); }
void NewS50() { Slot().Insert<sim::S50>(); }
void MeterBeforeTheHead() { std::ranges::fill(sim::InfraredMeter().memory, 0); }

// The opening alone.
Sale Opening(std::string name, int reader, Insert insert, AnyRecord opening, Cases unseen = {},
             Cases stuck = {}) {
  return {.name = std::move(name),
          .prepare =
              [=] {
                StartWith(reader);
                insert();
              },
          .sell = [=] { return Write(opening) == 0; },
          .unseen = std::move(unseen),
          .stuck = std::move(stuck)};
}

// A sale on a card that was opened before.
Sale Selling(std::string name, int reader, Insert insert, AnyRecord opening, AnyRecord sale,
             Cases unseen = {}, Cases stuck = {}) {
  return {.name = std::move(name),
          .prepare =
              [=] {
                StartWith(reader);
                insert();
                ASSERT_EQ(Write(opening), 0);
              },
          .sell = [=] { return Write(sale) == 0; },
          .unseen = std::move(unseen),
          .stuck = std::move(stuck)};
}

TEData ElectricSale(int32_t type) {
  TEData rec = Electric(type);
  rec.OperMode = VORN_SALE;
  rec.BuyQty = 700;
  rec.TradeTimes = 4;
  return rec;
}

TWData WaterSale(int32_t type) {
  TWData rec = Water(type);
  rec.WriteHeader = VORN_SALE;
  rec.Amount = 80.5F;
  rec.TradeTimes = 4;
  return rec;
}

constexpr int kSerial = 0;
constexpr int kSerialShortForm = 1;
constexpr int kSerialLongForm = 2;
constexpr int kUsb = 3;
constexpr int kMwic = 4;
constexpr int kHid = 5;
constexpr int kHidWithReadMode = 6;

// Between the change of its code and the arrival of its new header, an SLE4442 that is pulled, or
// whose reader's answer goes astray, is left with the new code under the old header. No code is
// presented again that the card may just have refused, so the next call presents the old header's
// code, and fails with one wrong code. The USB and HID readers do not report a refused code, and
// their write presents the new one, which puts the card right.
const Cases kSerialCodeAstray = {"change code: lost",       "memory write: pulled",
                                 "present code: garbled",   "present code: pulled",
                                 "serial command: garbled", "serial command: pulled"};
const Cases kMwicCodeAstray = {"csc_4442: cut",     "csc_4442: garbled", "csc_4442: lost",
                               "csc_4442: pulled",  "swr_4442: pulled",  "wsc_4442: cut",
                               "wsc_4442: garbled", "wsc_4442: lost"};

// A tag does not say whether it took its configuration: it then holds the sale, but asks for no
// password.
const Cases kTagUnprotected = {"t5557 configure: ignored"};

// The reader acknowledges a sector key that the card did not take. In a sector that the sale does
// not use, nothing notices; in one that it uses, the write fails, and the sectors after it keep the
// new key under the old header. So do those before a card that was pulled.
const Cases kSectorKeyKept = {"s50 write trailer: ignored"};
const Cases kSectorKeysSplit = {"s50 load key: pulled", "s50 write trailer: ignored",
                                "s50 write trailer: pulled", "s50 write: pulled"};

// A meter acknowledges a block that it did not keep, and it cannot be read back without another
// press of its key.
const Cases kMeterKeptItsBytes = {"meter write: ignored"};

std::vector<Sale> OwnCards() {
  std::vector<Sale> sales;
  for (const int reader :
       {kSerial, kSerialShortForm, kSerialLongForm, kUsb, kMwic, kHid, kHidWithReadMode}) {
    const std::string on = " on reader " + std::to_string(reader);
    const Cases code_astray =
        reader == kSerial || reader == kSerialShortForm || reader == kSerialLongForm
            ? kSerialCodeAstray
        : reader == kMwic ? kMwicCodeAstray
                          : Cases{};
    sales.push_back(
        Selling("AT24C02 sale" + on, reader, At24c02, Electric(101), ElectricSale(101)));
    sales.push_back(
        Selling("SLE4442 sale" + on, reader, FactorySle4442, Electric(103), ElectricSale(103)));
    sales.push_back(
        Opening("SLE4442 opening" + on, reader, FactorySle4442, Electric(103), {}, code_astray));
  }
  for (const int reader : {kUsb, kHid, kHidWithReadMode}) {
    const std::string on = " on reader " + std::to_string(reader);
    sales.push_back(Selling("T5557 sale" + on, reader, BlankT5557, Water(216), WaterSale(216)));
    // This one keeps bytes of the tag as it read them.
    sales.push_back(
        Selling("T5557 sale of 215" + on, reader, BlankT5557, Water(215), WaterSale(215)));
    sales.push_back(Opening("T5557 opening" + on, reader, BlankT5557, Water(216), kTagUnprotected));
    sales.push_back(Selling("S50 sale" + on, reader, NewS50, Water(219), WaterSale(219)));
    sales.push_back(
        Opening("S50 opening" + on, reader, NewS50, Water(219), kSectorKeyKept, kSectorKeysSplit));
  }
  for (const int reader : {kSerial, kSerialLongForm, kUsb, kHid, kHidWithReadMode}) {
    sales.push_back(Selling("infrared sale on reader " + std::to_string(reader), reader,
                            MeterBeforeTheHead, Water(211), WaterSale(211), kMeterKeptItsBytes));
  }
  sales.push_back(Selling("short infrared sale on reader 1", kSerialShortForm, MeterBeforeTheHead,
                          Electric(120), ElectricSale(120), kMeterKeptItsBytes));
  return sales;
}

TEST(Faults, NoOwnCardIsReportedSoldUnlessItHoldsTheSale) {
  for (const Sale& sale : OwnCards()) Sweep(sale);
}

// The control's own family, which opens the reader once for a whole request.
Sale OwnFamily(int reader) {
  const auto write = [](const Keys& meter) {
    return IdOf(control::WriteCard(CardRequest(kJson, {}, {meter})));
  };
  return {.name = "maker 1 sale on reader " + std::to_string(reader),
          .prepare =
              [=] {
                StartWith(reader);
                SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器0端口=1\n");
                FactorySle4442();
                ASSERT_EQ(write({{"iOpert", "1"}, {"TotalDosage", "100"}}), 1);
              },
          .sell =
              [=] {
                return write({{"LastBuyQty", "70"}, {"TradeTimes", "4"}}) == 1;
              }};
}

TEST(Faults, TheControlClosesItsReaderWhateverFails) {
  for (const int reader : {kSerial, kUsb, kMwic, kHid}) Sweep(OwnFamily(reader));
}

// The other libraries, and the makers that the control serves through them.

// The card of user 123456, with a meter part that a meter left.
constexpr char kRfUserCard[] = "61 123456 0000 0400 500200 47 78563400 005040 EE 0400 81 59";

TEST(Faults, KestcardReportsOnlyWhatItWrote) {
  Sweep({.name = "kestcard",
         .prepare =
             [] {
               auto& tag = Slot().Insert<sim::T5557>();
               tag.Protect(Hex("31 47 15 93"));
               Poke(tag.Data(), 0, kRfUserCard);
             },
         .sell = [] { return writeusercard(1, "123456", 5, 300) == 1; },
         // The reader library notices a block that the tag refuses, but not one that it loses.
         .unseen = {"WriteBlock: ignored"}});
}

// A DS1961 write enciphers every block under a new stamp. Broken off, it leaves some blocks under
// the old stamp, which then read as noise. The repeat puts the account and the sale right, but
// keeps that noise where it writes nothing: behind the sale's check, and in the meter's answer
// behind its blank head, where neither a read nor a meter looks.
const Cases kDS1961BrokenOff = {"1-Wire access: cut",
                                "1-Wire access: garbled",
                                "1-Wire access: lost",
                                "1-Wire access: pulled",
                                "DS1961 copy scratchpad: cut",
                                "DS1961 copy scratchpad: garbled",
                                "DS1961 copy scratchpad: ignored",
                                "DS1961 copy scratchpad: lost",
                                "DS1961 copy scratchpad: pulled",
                                "DS1961 read scratchpad: pulled",
                                "DS1961 write scratchpad: ignored",
                                "DS1961 write scratchpad: pulled"};

const Vendor kTouchMemory{{{"VendorID", "10"}, {"CardID", " 12345678 "}}, {{"HeadID", "280"}}};

TEST(Faults, TouchMemoryIsReadBackThroughTheEngine) {
  for (const auto device : touchcard::kBothDevices) {
    Sweep({.name = device == touchcard::TMCardType::DS1991 ? "DS1991" : "DS1961",
           .prepare =
               [device] {
                 sim::InstallIBFS32();
                 touchcard::InsertCard(device, "E0Y9T1", "E0Y9T1");
               },
           .sell =
               [] {
                 return kTouchMemory.Write({{{"iOpert", "2"},
                                             {"TradeTimes", "1"},
                                             {"isInsert", "0"},
                                             {"LastBuyQty", "12"}}}) == 1;
               },
           .stuck = device == touchcard::TMCardType::DS1991 ? Cases{} : kDS1961BrokenOff});
  }
}

const Vendor kSle4442Meter{
    {{"VendorID", "16"}, {"SysCode", "1234"}, {"CardID", "0056-0012345678"}},
    {{"HeadID", "140"}, {"P1", "171"}, {"P2", "5"}, {"P3", "1234"}, {"P4", "60"}}};

TEST(Faults, Maker16ReadsTheWholeCardBack) {
  for (const char* mode : {"1", "2"}) {
    Sweep({.name = std::string("maker 16, mode ") + mode,
           .prepare =
               [] {
                 SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器1端口=3\n");
                 sim::MwicReader().port = 3;
                 auto& card = Slot().Insert<sim::Sle4442>();
                 card.code = {0x73, 0x82, 0x56};
                 std::fill(card.memory.begin() + 32, card.memory.end(), 0xEE);
               },
           .sell =
               [mode] {
                 return kSle4442Meter.Write({{{"iOpert", mode}}}) == 1;
               },
           // An opening clears the area of the fields before it writes the image. When that write
           // fails, the bytes between the fields stay cleared, and the next opening keeps them so.
           .stuck = *mode == '1' ? Cases{"swr_4442: cut", "swr_4442: garbled", "swr_4442: ignored",
                                         "swr_4442: lost", "swr_4442: pulled"}
                                 : Cases{}});
  }
}

}  // namespace
}  // namespace vorn::test
