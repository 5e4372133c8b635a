// Calls from several threads at once, for the libraries that let them run one after another.
#pragma once

#include <gtest/gtest.h>

#include <barrier>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace vorn::test {

constexpr int kThreads = 4;

// Runs `work(thread, round)` on kThreads threads at once, the rounds of all threads in step, and
// `after_round()` between two rounds, while every thread waits.
inline void InStep(int rounds, const std::function<void(int, int)>& work,
                   const std::function<void()>& after_round = {}) {
  std::barrier step(kThreads, [&]() noexcept {
    if (after_round) after_round();
  });
  std::vector<std::jthread> threads;
  for (int thread = 0; thread < kThreads; ++thread) {
    threads.emplace_back([&, thread] {
      for (int round = 0; round < rounds; ++round) {
        work(thread, round);
        step.arrive_and_wait();
      }
    });
  }
}

// Ends the test program with a failure when the scope that holds it lasts longer than `limit`. A
// library that lets in a call from inside one in progress on the same thread, where it should
// refuse it, waits for its own lock, and nothing else would end the wait.
class Deadline {
 public:
  explicit Deadline(std::chrono::seconds limit = std::chrono::seconds(20))
      : watch_([this, limit] {
          std::unique_lock lock(mutex_);
          if (left_.wait_for(lock, limit, [this] { return done_; })) return;
          const auto* test = testing::UnitTest::GetInstance()->current_test_info();
          std::fprintf(stderr, "%s.%s still runs after %lld s: a call waits for itself.\n",
                       test->test_suite_name(), test->name(),
                       static_cast<long long>(limit.count()));
          std::fflush(stderr);
          std::_Exit(EXIT_FAILURE);
        }) {}
  ~Deadline() {
    {
      const std::lock_guard lock(mutex_);
      done_ = true;
    }
    left_.notify_all();
    watch_.join();
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;

 private:
  std::mutex mutex_;
  std::condition_variable left_;
  bool done_ = false;
  std::thread watch_;
};

}  // namespace vorn::test
