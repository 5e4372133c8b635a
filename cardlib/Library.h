// The library's start and stop, and what every export shares.
#pragma once

#include <cstdint>
#include <type_traits>

#include "cardlib/cards/TUserCard.h"
#include "cardlib/reader/TCard.h"
#include "common/CallLock.h"
#include "common/Refusal.h"
#include "include/VornMeter.h"
#include "platform/System.h"

namespace vorn::cardlib {

// Makes the global pair afresh, which fixes its reader type, and clears the card in memory.
void StartLibrary();
void StopLibrary();

// The pair that ports 0 and -1 work with. Its reader is the one that OpenComm opens.
TUserCard& GlobalUserCard();

// The global pair, the reader that OpenComm opened and the card in memory belong to one call at a
// time: every export holds this while it works.
CallLock& LibraryCalls();

// The guard of every export. `work` answers with a number, or with nothing for success.
template <class Work>
int32_t Export(Work work) noexcept {
  return Guarded(VORN_ERROR, [&] {
    return LibraryCalls().Run(VORN_CALL_IN_PROGRESS, [&]() -> int32_t {
      // For other makers' libraries. Doing this while the library loads could deadlock.
      const platform::ComScope com;
      if constexpr (std::is_void_v<decltype(work())>) {
        work();
        return VORN_OK;
      } else {
        return work();
      }
    });
  });
}

// An export that works on the user card of its port.
template <class Work>
int32_t UserCardExport(int32_t port, Work work) noexcept {
  return Export([&] {
    Require(port >= VORN_PORT_MEMORY, VORN_ERROR);
    if (port <= VORN_PORT_OPENED) return work(GlobalUserCard());
    TCard reader;
    TUserCard card(reader);
    return work(card);
  });
}

// An argument that the host must pass.
template <class Value>
Value& Required(Value* argument) {
  if (argument == nullptr) throw Refusal(VORN_ERROR);
  return *argument;
}

}  // namespace vorn::cardlib
