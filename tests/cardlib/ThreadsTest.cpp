// Calls from several threads at once run one after another, each as if it were alone, and a call
// that a window message makes during a wait on the same thread is refused.
#include <set>
#include <vector>

#include "simulator/Machine.h"
#include "simulator/UsbBus.h"
#include "tests/cardlib/Fixture.h"
#include "tests/support/InStep.h"

namespace vorn::test {
namespace {

constexpr int kRounds = 200;
constexpr int kSerial = 0;
constexpr int kUsb = 3;
constexpr int kHid = 5;

// A sale of its own for each thread: every value that the card holds differs from the others'.
TEData SaleOf(int thread) {
  TEData rec = Electric(103);
  rec.BuyQty = static_cast<float>(100 + thread);
  rec.AlertLevel1 = 20 + thread;
  rec.AlertLevel2 = 10 + thread;
  rec.CurrentLoad = 8800 + 100 * thread;
  rec.TradeTimes = 3 + thread;
  return rec;
}

using Threads = CardLibrary;

class ThreadsOnReader : public CardLibrary, public testing::WithParamInterface<int> {};

TEST_P(ThreadsOnReader, ReadsOnTheOpenedReaderOverlapOpeningAndClosingIt) {
  UseReader(GetParam());
  sim::Slot().Insert<sim::Sle4442>();
  ASSERT_EQ(Write(Electric(103)), 0);
  std::vector<std::vector<int32_t>> opened(kThreads);
  std::vector<std::multiset<HeaderAnswer>> read(kThreads);
  InStep(kRounds, [&](int thread, int) {
    // Half of the threads open and close the reader around a read, the others only read.
    if (thread % 2 == 0) opened[thread].push_back(OpenComm(kPort));
    read[thread].insert(ReadHeader(103, VORN_PORT_OPENED));
    if (thread % 2 == 0) opened[thread].push_back(CloseComm());
  });
  std::multiset<HeaderAnswer> all;
  for (int thread = 0; thread < kThreads; ++thread) {
    EXPECT_EQ(std::ranges::count(opened[thread], 0), opened[thread].size());
    all.insert(read[thread].begin(), read[thread].end());
  }
  // A read finds the reader open or closed, and never half of either.
  std::set<int32_t> codes;
  for (const HeaderAnswer& answer : all) {
    codes.insert(std::get<0>(answer));
    if (std::get<0>(answer) == 0) {
      EXPECT_EQ(answer, kOurHeader);
    }
  }
  EXPECT_GT(all.count(kOurHeader), 0U);
  EXPECT_TRUE(std::ranges::includes(std::set<int32_t>{-7, -1, 0}, codes))
      << ::testing::PrintToString(codes);
}

INSTANTIATE_TEST_SUITE_P(SerialUsbAndHid, ThreadsOnReader, testing::Values(kSerial, kUsb, kHid));

TEST_F(Threads, EverySaleOnTheOpenedReaderIsOnTheCardAsItsCallLeftIt) {
  UseReader(kHid);
  // What each thread's sale alone leaves on the card.
  std::vector<Bytes> alone;
  for (int thread = 0; thread < kThreads; ++thread) {
    auto& card = sim::Slot().Insert<sim::Sle4442>();
    ASSERT_EQ(Write(SaleOf(thread)), 0);
    alone.push_back(card.memory);
  }
  ASSERT_EQ(std::set<Bytes>(alone.begin(), alone.end()).size(), kThreads);

  auto& card = sim::Slot().Insert<sim::Sle4442>();
  ASSERT_EQ(OpenComm(kPort), 0);
  std::vector<int32_t> results(kThreads);
  int mixed = 0;
  int failed = 0;
  InStep(
      kRounds,
      [&](int thread, int) {
        const TEData rec = SaleOf(thread);
        results[thread] = Write(rec, VORN_PORT_OPENED);
      },
      [&] {
        // The last of the round is on the card: one of those that answered 0, and whole.
        failed +=
            static_cast<int>(std::ranges::count_if(results, [](int32_t r) { return r != 0; }));
        bool found = false;
        for (int thread = 0; thread < kThreads; ++thread) {
          found = found || (results[thread] == 0 && card.memory == alone[thread]);
        }
        mixed += found ? 0 : 1;
      });
  ASSERT_EQ(CloseComm(), 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(mixed, 0);
}

TEST_F(Threads, EachComposedImageIsComposedFromItsOwnRecords) {
  UseReader(kHid);
  cardlib::CardImage factory{};
  CopyBytes(sim::Sle4442().memory, factory);
  ASSERT_EQ(GetCardData(factory.data()), 0);
  using Composed = std::array<uint8_t, VORN_CARD_SIZE + 8>;
  const auto compose = [](int thread, Composed& out) {
    const TEData rec = SaleOf(thread);
    return SetCardData(&rec, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, out.data(),
                       out.data() + VORN_CARD_SIZE);
  };
  std::vector<Composed> alone(kThreads);
  for (int thread = 0; thread < kThreads; ++thread) ASSERT_EQ(compose(thread, alone[thread]), 0);
  ASSERT_NE(alone[0], alone[1]);

  std::vector<int> wrong(kThreads);
  InStep(kRounds, [&](int thread, int) {
    Composed out{};
    wrong[thread] += compose(thread, out) != 0 || out != alone[thread] ? 1 : 0;
  });
  EXPECT_EQ(wrong, std::vector<int>(kThreads, 0));
  EXPECT_EQ(cardlib::MemoryImage(), factory);
}

TEST_F(Threads, ACallFromAWindowMessageDuringAWaitIsRefusedWithoutTouchingTheReader) {
  const Deadline deadline;
  UseReader(kHid);
  auto& card = sim::Slot().Insert<sim::Sle4442>();
  ASSERT_EQ(Write(SaleOf(0)), 0);
  const Bytes first = card.memory;
  ASSERT_EQ(Write(SaleOf(1)), 0);
  const Bytes second = card.memory;
  ASSERT_EQ(Write(SaleOf(0)), 0);

  ASSERT_EQ(OpenComm(kPort), 0);
  std::vector<int32_t> nested;
  sim::Machine().host_message = [&] {
    const auto sent = [] {
      size_t reports = 0;
      for (const auto& [path, socket] : sim::UsbSockets()) reports += socket.sent.size();
      return reports;
    };
    const size_t before = sent();
    const TEData other = SaleOf(0);
    TPubData pub{};
    pub.MeterType = 103;
    nested = {Write(other, VORN_PORT_OPENED), ReadPubData(VORN_PORT_OPENED, &pub, 1),
              Write(other, kPort), CloseComm(), OpenComm(kPort)};
    EXPECT_EQ(sent(), before);
  };
  EXPECT_EQ(Write(SaleOf(1), VORN_PORT_OPENED), 0);
  EXPECT_EQ(nested, std::vector<int32_t>(5, VORN_CALL_IN_PROGRESS));
  EXPECT_EQ(card.memory, second);

  // The reader is still open, and the library takes calls again.
  EXPECT_EQ(Write(SaleOf(0), VORN_PORT_OPENED), 0);
  EXPECT_EQ(card.memory, first);
  EXPECT_EQ(CloseComm(), 0);
}

}  // namespace
}  // namespace vorn::test
