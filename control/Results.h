// The result codes that the shell and the adapters share. A library's own codes are passed on.
#pragma once

#include <cstdint>

#include "common/Refusal.h"
#include "include/VornMeter.h"

namespace vorn::control {

constexpr int32_t kDone = 0;
constexpr int32_t kFailed = -1;               // No reader, or the maker has no such operation.
constexpr int32_t kOtherCard = -12;           // Not the card that the request names.
constexpr int32_t kAdapterError = -17;        // No such maker, or its adapter raised an error.
constexpr int32_t kDataError = -1000;         // Unreadable, or not to be written without loss.
constexpr int32_t kUnknownOperation = -9999;  // iOpert is not 1 to 4.
// A method called from a window message while a method on that thread is still in progress. The
// card library answers the same to a call of its own that comes so.
constexpr int32_t kCallInProgress = VORN_CALL_IN_PROGRESS;

// What a host sees in place of kDone.
constexpr int32_t kSuccessId = 1;

// For the libraries whose failures have either sign. One that gives no reason is still a failure.
constexpr int32_t AsFailure(int32_t answer, int32_t for_zero = kFailed) {
  if (answer == 0) return for_zero;
  return answer > 0 ? -answer : answer;
}

// The result of `work`, or the code with which it refused. Any other exception goes on.
template <class Work>
auto Answered(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const Refusal& refusal) {
    return refusal.code();
  }
}

}  // namespace vorn::control
