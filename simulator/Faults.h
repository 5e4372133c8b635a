#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Bytes.h"

namespace vorn::sim {

enum class Fault {
  kNone,
  kCardPulled,    // The card leaves the reader before this step, and stays out.
  kWriteIgnored,  // The step is acknowledged, but the card keeps what it held.
  kReplyCut,      // The step is done; only the first half of its reply arrives.
  kReplyGarbled,  // The step is done; one bit of its reply is wrong.
  kReplyLost,     // The step is done; no reply arrives.
};

// Every device announces each step that it takes, and a test can make any one of them fail.
class FaultPlan {
 public:
  // Fails the step that comes after `skipped` others, counted from now. Given a name, only the
  // steps of that name count.
  void Inject(Fault fault, size_t skipped, std::string_view name = {});

  // Called by a device as it begins a step. It pulls the card itself when that is the fault.
  Fault Step(std::string_view name);

  // The names of the steps taken so far.
  std::vector<std::string> steps;

 private:
  struct Planned {
    Fault fault;
    size_t skipped;
    std::string name;
  };
  std::optional<Planned> planned_;
};

FaultPlan& Faults();

// What arrives of a reply under the fault.
Bytes Damage(Bytes reply, Fault fault);

}  // namespace vorn::sim
