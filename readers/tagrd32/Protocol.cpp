#include "readers/tagrd32/Protocol.h"

#include <stdexcept>

#include "common/Fields.h"
#include "common/Numbers.h"
#include "common/Refusal.h"
#include "include/tagrd32.h"

namespace vorn::tagrd {
namespace {

using namespace std::chrono_literals;
using platform::SerialPort;

// Both ways a frame is 02, its length, a command or status, data, a check byte and 03. The length
// counts the bytes after it, and the check byte is the XOR of the length and all up to itself.
constexpr uint8_t kStart = 0x02;
constexpr uint8_t kEnd = 0x03;
constexpr U8 kLength{1};
constexpr U8 kStatus{2};
constexpr size_t kDataAt = 3;
constexpr int32_t kLengthWithoutData = 3;
constexpr int32_t kLongestReply = 58;

constexpr platform::Duration kReplyTimeout = 2000ms;
constexpr platform::Duration kByteTimeout = 200ms;

// A host that reads or waits on the port itself relies on these; our own reads wait as above.
constexpr SerialPort::Timeouts kHostTimeouts{.read_interval = 200ms,
                                             .read_per_byte = 300ms,
                                             .read_constant = 0ms,
                                             .write_per_byte = 0ms,
                                             .write_constant = 200ms};

// Gives the host its time-outs back, whichever way the command ends.
class HostTimeouts {
 public:
  explicit HostTimeouts(SerialPort& port) : port_(port) {}
  ~HostTimeouts() { port_.SetTimeouts(kHostTimeouts); }
  HostTimeouts(const HostTimeouts&) = delete;
  HostTimeouts& operator=(const HostTimeouts&) = delete;

 private:
  SerialPort& port_;
};

Bytes CommandFrame(Command command, Parameters parameters) {
  Bytes cmd_frame = {kStart, 0, static_cast<uint8_t>(command)};
  for (const ByteView piece : parameters) {
    cmd_frame.insert(cmd_frame.end(), piece.begin(), piece.end());
  }
  kLength.Put(cmd_frame, kLengthWithoutData + Narrow<int32_t>(cmd_frame.size() - kDataAt));
  cmd_frame.push_back(XorOf(ByteView(cmd_frame).subspan(kLength.at)));
  cmd_frame.push_back(kEnd);
  return cmd_frame;
}

// The purge drops what is left of a reply that came too late. The reader is given one byte at a
// time.
void Send(SerialPort& port, ByteView cmd_frame) try {
  port.Purge();
  for (const uint8_t& byte : cmd_frame) {
    port.Write({&byte, 1});
    port.AwaitSent();
  }
} catch (const std::runtime_error&) {
  throw Refusal(TAG_WRITE_FAILED);
}

uint8_t ReceiveByte(SerialPort& port, platform::Duration timeout) try {
  const Bytes arrived = port.Read(1, timeout);
  Require(!arrived.empty(), TAG_TIMED_OUT);
  return arrived[0];
} catch (const std::runtime_error&) {
  throw Refusal(TAG_READ_FAILED);
}

Bytes Receive(SerialPort& port) {
  Require(ReceiveByte(port, kReplyTimeout) == kStart, TAG_BAD_REPLY_START);
  const uint8_t length = ReceiveByte(port, kByteTimeout);
  Require(InRange(length, kLengthWithoutData, kLongestReply), TAG_BAD_REPLY);

  Bytes reply_frame = {kStart, length};
  for (int i = 0; i < length; ++i) reply_frame.push_back(ReceiveByte(port, kByteTimeout));
  Require(XorOf(reply_frame) == (kStart ^ kEnd), TAG_BAD_REPLY);
  return reply_frame;
}

}  // namespace

void SetUpForHost(SerialPort& port) {
  port.SetTimeouts(kHostTimeouts);
  port.SetEvents(SerialPort::Events::kTransmitEmpty);
  port.Purge();
}

void Exchange(SerialPort& port, Command command, Parameters parameters, ByteSpan data) {
  const HostTimeouts restored(port);
  Send(port, CommandFrame(command, parameters));
  const Bytes reply_frame = Receive(port);
  RequireZero(-kStatus.Get(reply_frame));
  Require(kLength.Get(reply_frame) - kLengthWithoutData >= std::ssize(data), TAG_BAD_REPLY);
  CopyBytes(Slice(reply_frame, kDataAt, data.size()), data);
}

}  // namespace vorn::tagrd
