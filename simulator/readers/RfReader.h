#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "common/Bytes.h"
#include "simulator/Faults.h"

namespace vorn::sim {

// The 125 kHz reader behind the AT_RF_READER and HG_RF_READER stand-ins, and its library, which
// checks the reader's replies. It notices a write that the tag refuses, but not one that is lost.
class RfTagReader {
 public:
  static constexpr int32_t kDone = 0;
  static constexpr int32_t kFailed = -1;

  using Arguments = std::initializer_list<int32_t>;

  int32_t Open(const std::string& function, int32_t port_number, int32_t baud);
  int32_t Close(const std::string& function, int32_t argument);
  int32_t SwitchField(const std::string& function, bool on);

  // One exchange with the open reader.
  int32_t Command(const std::string& function, Arguments arguments,
                  const std::function<int32_t(Fault)>& work);

  // The same for a command that only has to arrive, with arguments that are `valid`.
  int32_t Acknowledge(const std::string& function, Arguments arguments, bool valid = true);

  // These two answer kFailed when there is no tag in the field, and `refused` when it says no.
  int32_t ReadBlocks(int32_t first, int32_t count, uint8_t* buffer, int32_t refused) const;
  int32_t WriteBlock(int32_t block, const uint8_t* data, ByteView password, Fault fault,
                     int32_t refused) const;

  bool IsOpen() const { return open_; }

  int32_t port = 1;  // The port that it is plugged into.

  // The library's calls so far with their numbers, each as Function(1, 19200).
  std::vector<std::string> calls;

  // By function, what its next calls answer without doing anything. A 0 lets that call through.
  std::map<std::string, std::deque<int32_t>> forced_answers;

  // What the host does at the next command, as if from a window message that the outside library
  // processed while it waited for the reader.
  std::function<void()> host_message;

 private:
  // Notes the call, and gives its forced answer or 0.
  int32_t Enter(const std::string& function, Arguments arguments);

  bool open_ = false;
  bool field_on_ = false;
};

RfTagReader& RfReader();

}  // namespace vorn::sim
