/*
 * Holds one planned fault at most; Step() uses it up and Damage() applies it to a reply.
 */
#include "simulator/Faults.h"

#include "simulator/World.h"
#include "simulator/cards/Card.h"

namespace vorn::sim {

void FaultPlan::Inject(Fault fault, size_t skipped, std::string_view name) {
  // A new plan replaces one still waiting.
  planned_ = Planned{fault, skipped, std::string(name)};
}

Fault FaultPlan::Step(std::string_view name) {
  steps.emplace_back(name);
  if (!planned_ || (!planned_->name.empty() && planned_->name != name)) return Fault::kNone;
  // Skipping 2 lets two matching steps pass and fails the third; other names don't count.
  if (planned_->skipped-- > 0) return Fault::kNone;

  const Fault fault = planned_->fault;
  planned_.reset();
  if (fault == Fault::kCardPulled) Slot().Pull();
  return fault;
}

FaultPlan& Faults() { return TheOne<FaultPlan>(); }

Bytes Damage(Bytes reply, Fault fault) {
  if (fault == Fault::kReplyLost) reply.clear();
  // Of 5 bytes the first 2 arrive.
  if (fault == Fault::kReplyCut) reply.resize(reply.size() / 2);
  if (fault == Fault::kReplyGarbled && !reply.empty()) reply[reply.size() / 2] ^= 0x10;
  return reply;
}

}  // namespace vorn::sim
