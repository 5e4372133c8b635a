// Calls from several threads at once, for the libraries that let them run one after another.
#pragma once

#include <barrier>
#include <functional>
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

}  // namespace vorn::test
