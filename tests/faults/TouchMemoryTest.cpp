// The writers of a DS1961, with each step failed in turn in each way, and the card then judged as a
// host that follows the guide judges it. A write that is broken off leaves the blocks that it did
// not reach as noise under the new stamp.
#include <cstring>
#include <functional>

#include "simulator/World.h"
#include "tests/support/Support.h"
#include "tests/touchcard/Bench.h"
#include "touchcard/Tessmeter.h"

namespace vorn::test {
namespace {

using sim::Fault;
using sim::Faults;
using sim::Slot;
using touchcard::OnCard;
using touchcard::Tessmeter;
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
// back the noise that a broken-off write of its own left in its place.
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
    Sweep(c.call, [&](bool answered) {
      if (!answered) {
        answered = c.call();
      }
      if (answered) {
        EXPECT_EQ(OnCard().substr(0, std::strlen(c.written)), c.written);
      }
    });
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
