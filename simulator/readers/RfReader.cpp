#include "simulator/readers/RfReader.h"

#include <utility>

#include "common/Numbers.h"
#include "simulator/World.h"
#include "simulator/cards/T5557.h"

namespace vorn::sim {

int32_t RfTagReader::Open(const std::string& function, int32_t port_number, int32_t baud) {
  const auto step = OneStep();
  if (const int32_t forced = Enter(function, {port_number, baud})) return forced;
  // A serial port can be open once only.
  if (open_ || port_number != port || baud != 19200) return kFailed;
  open_ = true;
  return kDone;
}

int32_t RfTagReader::Close(const std::string& function, int32_t argument) {
  const auto step = OneStep();
  if (const int32_t forced = Enter(function, {argument})) return forced;
  field_on_ = false;
  return std::exchange(open_, false) ? kDone : kFailed;
}

int32_t RfTagReader::SwitchField(const std::string& function, bool on) {
  return Command(function, {}, [&](Fault) {
    field_on_ = on;
    return kDone;
  });
}

int32_t RfTagReader::Command(const std::string& function, Arguments arguments,
                             const std::function<int32_t(Fault)>& work) {
  const auto step = OneStep();
  if (host_message) std::exchange(host_message, {})();
  if (const int32_t forced = Enter(function, arguments)) return forced;
  if (!open_) return kFailed;
  const Fault fault = Faults().Step(function);
  const int32_t answer = work(fault);
  const bool damaged =
      fault == Fault::kReplyCut || fault == Fault::kReplyGarbled || fault == Fault::kReplyLost;
  return damaged ? kFailed : answer;
}

int32_t RfTagReader::Acknowledge(const std::string& function, Arguments arguments, bool valid) {
  return Command(function, arguments, [valid](Fault) { return valid ? kDone : kFailed; });
}

int32_t RfTagReader::ReadBlocks(int32_t first, int32_t count, uint8_t* buffer,
                                int32_t refused) const {
  const auto* tag = Slot().Find<T5557>();
  if (!field_on_ || tag == nullptr || first < 0) return kFailed;
  if (!InRange(first + count - 1, first, Narrow<int32_t>(tag->ReadableBlocks()))) return refused;
  const ByteView bytes = Slice(tag->memory, first * T5557::kBlockSize, count * T5557::kBlockSize);
  CopyBytes(bytes, {buffer, bytes.size()});
  return kDone;
}

int32_t RfTagReader::WriteBlock(int32_t block, const uint8_t* data, ByteView password, Fault fault,
                                int32_t refused) const {
  auto* tag = Slot().Find<T5557>();
  if (!field_on_ || tag == nullptr) return kFailed;
  if (fault == Fault::kWriteIgnored) return kDone;
  return tag->Write(block, {data, T5557::kBlockSize}, password) ? kDone : refused;
}

int32_t RfTagReader::Enter(const std::string& function, Arguments arguments) {
  std::string list;
  for (const int32_t argument : arguments) {
    list.append(list.empty() ? "" : ", ").append(std::to_string(argument));
  }
  calls.push_back(function + '(' + list + ')');

  std::deque<int32_t>& answers = forced_answers[function];
  if (answers.empty()) return 0;
  const int32_t answer = answers.front();
  answers.pop_front();
  return answer;
}

RfTagReader& RfReader() { return TheOne<RfTagReader>(); }

}  // namespace vorn::sim
