#include "simulator/meters/InfraredMeter.h"

#include <algorithm>
#include <bit>

#include "common/Fields.h"
#include "simulator/World.h"

namespace vorn::sim {

Reply KeyPressMeter::Wake() {
  Sleep();
  if (!key_pressed_after) return {};
  stage_ = Stage::kAwake;
  Bytes opening{0x0D, 'F', model};
  opening.resize(14);
  return {opening, *key_pressed_after};
}

Bytes KeyPressMeter::Command(ByteView command, bool long_form) {
  if (command.size() != 8 || command[0] != 'F') return {};
  const bool write = command[1] == 'w';
  if (!write && command[1] != 'r') return {};
  const bool selected = long_form ? Select(write, Le16{4}.Get(command), Le16{2}.Get(command))
                                  : Select(write, command[3], command[2]);
  return selected ? Challenge() : Bytes{};
}

Bytes KeyPressMeter::Challenge() {
  if (stage_ != Stage::kAwake) return {};
  stage_ = Stage::kChallenged;
  ++challenge_[0];
  return challenge_;
}

bool KeyPressMeter::Select(bool write, size_t first, size_t count) {
  if (first + count > memory.size()) return false;
  write_ = write;
  start = first;
  length = count;
  moved_ = 0;
  return true;
}

Bytes KeyPressMeter::RightAnswer() const {
  Bytes answer = challenge_;
  uint8_t value = 0x39;
  for (size_t next = 0; next < answer.size(); ++next) {
    for (size_t i = 0; i < answer.size(); ++i) {
      value = std::rotl(LowByte(value ^ (answer[i] - "VORNCARD"[i])), 1);
    }
    answer[next] = value++;
  }
  return answer;
}

bool KeyPressMeter::Answer(ByteView answer) {
  stage_ = AwaitsAnswer() && SameBytes(answer, RightAnswer()) ? Stage::kOpen : Stage::kAsleep;
  return stage_ == Stage::kOpen;
}

Bytes KeyPressMeter::Send(size_t most) {
  if (!Sends()) return {};
  const ByteView data = Slice(memory, start + moved_, std::min(most, length - moved_));
  moved_ += data.size();
  if (moved_ == length) Sleep();
  Bytes block(data.begin(), data.end());
  block.push_back(CheckOf(data));
  return block;
}

Bytes KeyPressMeter::Take(ByteView block, Fault fault) {
  if (!Takes() || block.empty()) return {};
  const ByteView data = block.first(block.size() - 1);
  if (block.back() != CheckOf(data)) return {'U'};
  const size_t count = std::min(data.size(), length - moved_);
  if (acknowledgement == 'Z' && fault != Fault::kWriteIgnored) {
    CopyBytes(data.first(count), memory, start + moved_);
  }
  moved_ += count;
  return {acknowledgement};
}

Fault KeyPressMeter::Step(std::string_view name) {
  const Fault fault = Faults().Step(name);
  if (fault != Fault::kCardPulled) return fault;
  Sleep();
  return Fault::kReplyLost;
}

uint8_t KeyPressMeter::CheckOf(ByteView data) {
  uint8_t check = 0x5A;
  for (const uint8_t byte : data) check = std::rotl(LowByte(check ^ byte), 1);
  return check;
}

KeyPressMeter& InfraredMeter() { return TheOne<KeyPressMeter>(); }

}  // namespace vorn::sim
