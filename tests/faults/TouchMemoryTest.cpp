// The writers of a DS1961, with each step failed in turn in each way, and the card then judged as a
// host that follows the guide judges it. A write that is broken off leaves the blocks that it did
// not reach as noise under the new stamp.
#include <cstring>
#include <functional>
#include <thread>

#include "simulator/World.h"
#include "tests/support/Support.h"
#include "tests/touchcard/Bench.h"
#include "touchcard/Keys.h"
#include "touchcard/Tessmeter.h"

namespace vorn::test {
namespace {

using sim::Fault;
using sim::Faults;
using sim::Slot;
using touchcard::OnCard;
using touchcard::Tessmeter;
using touchcard::TM1961;
using touchcard::TMCard;
using touchcard::TMCardType;

constexpr Fault kFaults[] = {Fault::kCardPulled, Fault::kWriteIgnored, Fault::kReplyCut,
                             Fault::kReplyGarbled, Fault::kReplyLost};

// A card of ACCOUNT1 on a thread that has no system code yet; by default, one that a meter has
// answered.
using Insert = std::function<void()>;
void MeterAnswered() { touchcard::InsertCard(TMCardType::DS1961, "E0Y9T1", "E0Y9T1"); }

void Prepare(const Insert& insert) {
  sim::ResetWorld();
  SaveKeys("[Tessmeter]\nSystemCode=87654321");
  sim::InstallIBFS32();
  TMCard::Set系统授权代码("");
  insert();
  Faults() = {};
}

// The call made cleanly, and then with each fault at each of its steps, each time on a new card.
// `judge` sees each faulty call's answer, with the card back in the reader.
void Sweep(const std::function<bool()>& call, const std::function<void(bool)>& judge,
           const Insert& insert = MeterAnswered) {
  Prepare(insert);
  ASSERT_TRUE(call());
  const std::vector<std::string> steps = Faults().steps;
  for (size_t step = 0; step < steps.size(); ++step) {
    for (const Fault fault : kFaults) {
      SCOPED_TRACE(testing::Message() << "step " << step << ", " << steps[step] << ", fault "
                                      << static_cast<int>(fault));
      Prepare(insert);
      Faults().Inject(fault, step);
      const bool answered = call();
      Faults() = {};
      Slot().PutBack();
      judge(answered);
    }
  }
}

// The call as a thread of its own makes it, with no engine and nothing remembered.
bool OnNewThread(const std::function<bool()>& call) {
  bool answered = false;
  std::thread([&] { answered = call(); }).join();
  return answered;
}

// What ReadCard shows, as "account|kind|water", or its failure.
std::string Shown() {
  Tessmeter meter;
  meter.InitControl();
  if (!meter.ReadCard()) return meter.ErrorInfo;
  return meter.MeterCode + "|" + meter.MeterType + "|" + std::to_string(meter.CardWater);
}

// Where a read shows the account with the sale, the sale has arrived, and the guide has it booked
// and not made again. The record up to its check is then what a clean call writes; what follows
// the check, no meter reads.
TEST(TouchMemoryFaults, ADS1961ShowsASaleOrAnAccountOnlyAsACleanCallWritesIt) {
  const struct {
    const char* name;
    std::function<bool(Tessmeter&)> call;
    std::string shown;
    std::string record;
  } cases[] = {
      {"SaleWater",
       [](Tessmeter& meter) {
         int16_t amount = 12;
         return meter.SaleWater(amount);
       },
       "ACCOUNT1|水量卡|12", "ACCOUNT1|12N\x15\x10\x30\x45M\x8B"},
      {"WriteNewMeter",
       [](Tessmeter& meter) { return meter.WriteNewMeter("E", 15, "12345678", 5, 30, 0); },
       "12345678|开户卡|30", "12345678|K5K30Q87654321M\xD8"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    size_t shown = 0;
    Sweep(
        [&] {
          Tessmeter meter;
          meter.InitControl();
          return c.call(meter);
        },
        [&](bool /*answered*/) {
          if (Shown() != c.shown) return;
          ++shown;
          EXPECT_EQ(OnCard().substr(0, c.record.size()), c.record);
        });
    EXPECT_GT(shown, 0U);
  }
}

// A DS1991 adds a sale to the water on the card, so a sale that asks to be tried again must not
// have reached it; one that did, a read shows.
TEST(TouchMemoryFaults, ADS1991SaleThatAsksForAnotherTryLeftTheCardAsItWas) {
  std::string error;
  size_t retried = 0;
  Sweep(
      [&] {
        Tessmeter meter;
        meter.InitControl();
        int16_t amount = 30;
        const bool sold = meter.SaleWater(amount);
        error = meter.ErrorInfo;
        return sold;
      },
      [&](bool answered) {
        if (!answered && error == "读卡失败，请重试！") {
          ++retried;
          EXPECT_EQ(OnCard(), "ACCOUNT1|25N");
        } else if (OnCard() != "ACCOUNT1|25N") {
          EXPECT_EQ(Shown(), "ACCOUNT1|水量卡|55");
        }
      },
      [] { touchcard::InsertCard(TMCardType::DS1991, "25N"); });
  EXPECT_GT(retried, 0U);
}

// A writer that keeps the account that the card holds, or that the last read showed, never puts
// back the noise that a broken-off write left in its place: its own it remembers, and one that it
// cannot tell from the card it refuses, and leaves the card as it was.
TEST(TouchMemoryFaults, ADS1961WriterKeepsOnlyTheAccountThatTheCardHad) {
  const auto engine = [](const std::function<bool(TMCard&)>& write) {
    return [=] {
      TMCard::Set系统授权代码("87654321");
      TMCard card;
      card.InitDevice("", "");
      return write(card);
    };
  };
  const auto facade = [](const std::function<bool(Tessmeter&)>& write) {
    return [=] {
      Tessmeter meter;
      meter.InitControl();
      return write(meter);
    };
  };
  const struct {
    const char* name;
    std::function<bool()> call;
    const char* written;
  } cases[] = {
      {"WriteTM_CancelAccountCard", facade([](Tessmeter& meter) {
         meter.ReadCard();
         return meter.WriteTM_CancelAccountCard();
       }),
       "ACCOUNT1|RRR"},
      {"WriteTM_TestCard", facade([](Tessmeter& meter) { return meter.WriteTM_TestCard(2); }),
       "ACCOUNT1|CCCC"},
      {"写销户卡", engine([](TMCard& card) {
         card.读卡();
         return card.写销户卡();
       }),
       "ACCOUNT1|RRR"},
      {"写报警水量卡", engine([](TMCard& card) { return card.写报警水量卡(15); }), "ACCOUNT1|W15"},
      {"写水量卡", engine([](TMCard& card) { return card.写水量卡(12, false); }), "ACCOUNT1|12N"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto holds_write = [&] {
      return OnCard().substr(0, std::strlen(c.written)) == c.written;
    };
    size_t refused = 0;
    Sweep(c.call, [&](bool answered) {
      if (answered) {
        EXPECT_TRUE(holds_write());
        return;
      }
      auto& memory = Slot().Find<sim::DS1961>()->memory;
      const auto broken = memory;
      if (c.call()) {
        EXPECT_TRUE(holds_write());
      }

      // Another counter, or this one restarted, knows nothing of the broken-off write. Where the
      // card cannot show its account, the guide has the books give it first.
      memory = broken;
      if (OnNewThread(c.call)) {
        EXPECT_TRUE(holds_write());
        return;
      }
      ++refused;
      EXPECT_EQ(memory, broken);
      EXPECT_TRUE(OnNewThread([] {
        Tessmeter meter;
        meter.InitControl();
        return meter.WriteUserCard("ACCOUNT1");
      }));
      EXPECT_TRUE(OnNewThread(c.call));
      EXPECT_TRUE(holds_write());
    });
    EXPECT_GT(refused, 0U);
  }
}

// Pulled between its stamp and its card code, a write leaves the card code under a stamp of
// another write. Had the two stamps one key, all else would decipher whole.
TEST(TouchMemoryFaults, ACardCodeLeftUnderANewStampNeverReadsAsWhole) {
  const auto key = [](const std::string& stamp) {
    std::string masked = stamp;
    const std::string mask = touchcard::MaskKey();
    for (size_t i = 0; i < masked.size(); ++i) masked[i] ^= mask[i];
    return TM1961::GetKValue(AsBytes(masked), touchcard::kPassword);
  };
  // The simulated stamps are runs of numbers. The card bears one, and the write draws another
  // of the same key.
  const auto stamp_from = [](uint32_t from) {
    std::string stamp;
    for (uint32_t i = 0; i < 8; ++i) stamp += static_cast<char>((from + i) % 255);
    return stamp;
  };
  constexpr uint32_t kCards = 1000;
  uint32_t first = kCards + 1;
  while (first < 10 * kCards && key(stamp_from(first)) != key(stamp_from(kCards))) ++first;
  ASSERT_LT(first, 10 * kCards);

  const auto alarm_card = [] {
    TMCard card;
    card.InitDevice("", "");
    return card.写报警水量卡(15);
  };
  Prepare([&] {
    MeterAnswered();
    auto& memory = Slot().Find<sim::DS1961>()->memory;
    TM1961::Decryption(memory, touchcard::kPassword);
    CopyBytes(AsBytes(stamp_from(kCards)), memory);
    TM1961::EncryptData(memory, touchcard::kPassword);
  });
  ASSERT_EQ(OnCard(), "ACCOUNT1|E0Y9T1");
  sim::Machine().next_random = first;
  Faults().Inject(Fault::kCardPulled, 1, "DS1961 copy scratchpad");
  EXPECT_FALSE(alarm_card());
  Faults() = {};
  Slot().PutBack();
  ASSERT_NE(OnCard().substr(0, 8), "ACCOUNT1");
  if (OnNewThread(alarm_card)) {
    EXPECT_EQ(OnCard(), "ACCOUNT1|W15");
  }
}

// A call that takes all the water off a card, broken off at its last steps, can leave it with no
// record that reads, so that each repeat finds too little water to take. A replacement card under
// the account leaves what the call would have.
TEST(TouchMemoryFaults, AReplacementPutsRightATakingBackThatLeftNoRecord) {
  for (const TMCardType device : touchcard::kBothDevices) {
    SCOPED_TRACE(device == TMCardType::DS1991 ? "DS1991" : "DS1961");
    const auto call = [] {
      Tessmeter meter;
      meter.InitControl();
      return meter.DeleteWater("ACCOUNT1", "E", 15, 25);
    };
    size_t unreadable = 0;
    Sweep(
        call,
        [&](bool /*answered*/) {
          if (Shown() != "ACCOUNT1|不能识别的卡|0") return;
          ++unreadable;
          EXPECT_FALSE(call());
          Tessmeter meter;
          meter.InitControl();
          ASSERT_TRUE(meter.WriteUserCard("ACCOUNT1"));
          EXPECT_EQ(OnCard(), "ACCOUNT1|E0");
        },
        [device] {
          touchcard::InsertCard(device,
                                device == TMCardType::DS1991 ? "25N" : touchcard::kSaleOf25);
        });
    EXPECT_GT(unreadable, 0U);
  }
}

}  // namespace
}  // namespace vorn::test
