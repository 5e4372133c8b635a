#include "simulator/readers/SerialTagReader.h"

#include <utility>

#include "simulator/World.h"
#include "simulator/cards/T5557.h"

namespace vorn::sim {
namespace {

constexpr uint8_t kStart = 0x02;
constexpr uint8_t kEnd = 0x03;

enum Command : uint8_t {
  kReset = 0x00,
  kWake = 0x10,
  kReadEight = 0x11,
  kRead = 0x12,
  kWrite = 0x13,
  kReadWithPassword = 0x14,
  kWriteWithPassword = 0x15,
  kReadStore = 0x20,
  kWriteStore = 0x21,
  kBeep = 0xF0,
  kVersion = 0xFD,
};

std::optional<Bytes> DataIf(bool done, ByteView data = {}) {
  if (!done) return std::nullopt;
  return Bytes(data.begin(), data.end());
}

std::optional<Bytes> OnTag(T5557& tag, uint8_t command, ByteView parameters, Fault fault) {
  ByteView password;
  if (command == kWake || command == kReadWithPassword || command == kWriteWithPassword) {
    if (parameters.size() < T5557::kBlockSize) return std::nullopt;
    password = parameters.first(T5557::kBlockSize);
    parameters = parameters.subspan(T5557::kBlockSize);
  }
  switch (command) {
    case kReset:
      return DataIf(parameters.empty());
    case kWake:
      return DataIf(parameters.empty() && tag.Accepts(password));
    case kReadEight:
      return DataIf(parameters.empty(), tag.Data().first(8));
    case kRead:
    case kReadWithPassword:
      if (parameters.size() != 1 || parameters[0] > T5557::kPasswordBlock) return std::nullopt;
      return DataIf(tag.Accepts(password), tag.Block(parameters[0]));
    case kWrite:
    case kWriteWithPassword:
      if (parameters.size() != 6) return std::nullopt;
      return DataIf(fault == Fault::kWriteIgnored ||
                    tag.Write(parameters[5], parameters.subspan(1, T5557::kBlockSize), password,
                              parameters[0] != 0));
    default:
      return std::nullopt;
  }
}

Bytes ReplyFrame(const std::optional<Bytes>& data) {
  Bytes frame = {kStart, 3, SerialTagReader::kRefused};
  if (data) {
    frame = {kStart, LowByte(std::ssize(*data) + 3), 0};
    for (const uint8_t byte : *data) frame.push_back(byte);
  }
  frame.push_back(XorOf(frame) ^ kStart);
  frame.push_back(kEnd);
  return frame;
}

}  // namespace

Reply SerialTagReader::Receive(uint8_t byte, int32_t baud) {
  if (baud != 9600 || (frame_.empty() && byte != kStart)) return {};
  frame_.push_back(byte);
  if (frame_.size() < 2 || frame_.size() < frame_[1] + 2U) return {};

  const Bytes frame = std::exchange(frame_, {});
  if (frame.size() < 5 || frame.back() != kEnd || XorOf(frame) != (kStart ^ kEnd)) return {};
  const Fault fault = Faults().Step("tag command " + ToHex(Slice(frame, 2, 1)));
  return {Damage(ReplyFrame(Execute(frame[2], Slice(frame, 3, frame.size() - 5), fault)), fault)};
}

std::optional<Bytes> SerialTagReader::Execute(uint8_t command, ByteView parameters, Fault fault) {
  if (command == kVersion) return DataIf(parameters.empty(), AsBytes("SIMTAG1.0"));
  if (command == kBeep) {
    ++beeps;
    return DataIf(parameters.empty());
  }
  if (command == kReadStore || command == kWriteStore) {
    return AccessStore(parameters, command == kWriteStore, fault);
  }
  auto* tag = Slot().Find<T5557>();
  return tag == nullptr ? std::nullopt : OnTag(*tag, command, parameters, fault);
}

std::optional<Bytes> SerialTagReader::AccessStore(ByteView parameters, bool write, Fault fault) {
  if (parameters.size() < 2) return std::nullopt;
  const size_t length = parameters[0];
  const size_t address = parameters[1];
  const ByteView data = parameters.subspan(2);
  if (address + length > store.size() || data.size() != (write ? length : 0)) return std::nullopt;
  if (fault != Fault::kWriteIgnored) CopyBytes(data, store, address);
  return DataIf(true, Slice(store, address, write ? 0 : length));
}

SerialTagReader& TagReader() { return TheOne<SerialTagReader>(); }

}  // namespace vorn::sim
