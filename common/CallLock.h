// Lets the calls into one library run one after another, whatever threads they come from.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

namespace vorn {

// Each library that takes calls from any thread holds one of its own: the card library, the
// control, kestcard, tagrd32 and keldll. Tessmeter holds none, since its objects belong to the
// thread that made them. A library that calls another holds its lock while the other takes its own,
// and neither is then re-entered.
//
// A call that arrives on the thread whose call is still running (from a window message that a
// wait dispatches) is refused before it does anything: waiting for the running call would never
// end, and letting it in would change what the running call is working on. Hence no recursive
// mutex, and no thread_local, which MinGW cannot free in a DLL that is unloaded.
class CallLock {
 public:
  // What `work` answers, run alone; or `refused` for a call from inside a running one.
  template <class Refused, class Work>
  auto Run(const Refused& refused, Work&& work) -> decltype(work()) {
    const std::thread::id self = std::this_thread::get_id();
    // Read without the lock: only this thread ever stores its own id, and clears it before it lets
    // the lock go, so it finds its own id here only while it holds the lock.
    if (owner_.load(std::memory_order_relaxed) == self) return refused;
    const std::lock_guard lock(mutex_);
    const Owner owner(owner_, self);
    return work();
  }

 private:
  // Cleared before the lock is let go, also when `work` throws.
  class Owner {
   public:
    Owner(std::atomic<std::thread::id>& owner, std::thread::id self) : owner_(owner) {
      owner_.store(self, std::memory_order_relaxed);
    }
    ~Owner() { owner_.store(std::thread::id(), std::memory_order_relaxed); }
    Owner(const Owner&) = delete;
    Owner& operator=(const Owner&) = delete;

   private:
    std::atomic<std::thread::id>& owner_;
  };

  std::mutex mutex_;
  std::atomic<std::thread::id> owner_{};
};

}  // namespace vorn
