#include "simulator/readers/FrameReader.h"

#include <array>

#include "common/Fields.h"
#include "simulator/cards/MemoryCards.h"
#include "simulator/cards/S50.h"
#include "simulator/cards/T5557.h"
#include "simulator/meters/InfraredMeter.h"

namespace vorn::sim {
namespace {

constexpr uint8_t kCheckSeed = 0xC5;
constexpr size_t kLargestChunk = 55;

Bytes Copy(ByteView bytes) { return {bytes.begin(), bytes.end()}; }

// A command's name as a step, and the size of its parameters; 0 where that varies.
struct Command {
  std::string_view step;
  size_t size;
};

constexpr std::array<Command, 5> kT5557Commands{{{"t5557 read", 4},
                                                 {"t5557 write", 32},
                                                 {"t5557 configure", 8},
                                                 {"t5557 change password", 12},
                                                 {"t5557 configure", 13}}};
constexpr std::array<Command, 5> kS50Commands{{{"s50 read", 4},
                                               {"s50 write", 0},
                                               {"s50 load key", 12},
                                               {"s50 write trailer", 18},
                                               {"s50 uid", 0}}};

bool Fits(const std::array<Command, 5>& commands, uint8_t operation, ByteView parameters) {
  return operation < commands.size() &&
         (commands[operation].size == 0 || commands[operation].size == parameters.size());
}

}  // namespace

void FrameReader::HangUp() { Slot().PowerOff(); }

Reply FrameReader::Answer(ByteView frame) {
  if (frame.size() < 5 || frame[0] != 0x01 || frame[1] != frame.size()) return {};
  if (XorOf(frame) != kCheckSeed) return {};
  fault_ = Fault::kNone;
  delay_ = platform::Duration::zero();
  const Body body = Dispatch(frame[2], frame[3], Slice(frame, 4, frame.size() - 5));
  if (!delay_) return {};

  Bytes reply =
      Joined({LowByte(body ? 0x81 : 0x80), 0, frame[2], frame[3]}, body.value_or(Bytes{}));
  if (quirk) quirk(reply);
  reply[1] = static_cast<uint8_t>(reply.size() + 1);
  reply.push_back(kCheckSeed ^ XorOf(reply));
  return {reply, *delay_};
}

bool FrameReader::AwaitKey() {
  const Reply opening = InfraredMeter().Wake();
  MeterStep("meter key");
  delay_ = opening.bytes.empty() ? std::nullopt : std::optional(opening.delay);
  return delay_.has_value();
}

void FrameReader::MeterStep(std::string_view name) { fault_ = InfraredMeter().Step(name); }

Bytes FrameReader::Inverted(ByteView bytes) {
  Bytes inverted = Copy(bytes);
  for (uint8_t& byte : inverted) byte ^= 0xFF;
  return inverted;
}

Bytes FrameReader::Joined(Bytes head, ByteView tail) {
  for (const uint8_t byte : tail) head.push_back(byte);
  return head;
}

FrameReader::Body FrameReader::Dispatch(uint8_t target, uint8_t operation, ByteView parameters) {
  if (target == 4 && (operation == 2 || operation == 3))
    return OnSecurityCode(operation, parameters);
  if (target == 2 || target == 4) return OnMemoryCard(target == 4, operation, parameters);
  if (target == 6) return Relay(operation, parameters);
  if (target == 7) return OnT5557(operation, parameters);
  return target == 8 ? OnS50(operation, parameters) : std::nullopt;
}

// False when the card is to ignore what the step writes.
bool FrameReader::Step(std::string_view name) {
  fault_ = Faults().Step(name);
  return fault_ != Fault::kWriteIgnored;
}

FrameReader::Body FrameReader::OnMemoryCard(bool sle4442, uint8_t operation, ByteView parameters) {
  if (operation > 1 || parameters.size() < 4) return std::nullopt;
  const Bytes range = Copy(parameters.first(4));
  const size_t start = Le16{0}.Get(range);
  const size_t count = Le16{2}.Get(range);
  const ByteView data = parameters.subspan(4);
  if (count > kLargestChunk || data.size() != (operation == 0 ? 0 : count)) return std::nullopt;

  if (operation == 0) {
    Step("memory read");
    const std::optional<Bytes> bytes = ReadContactCard(sle4442, start, count);
    return bytes ? Body(Joined(range, *bytes)) : std::nullopt;
  }
  const bool kept = Step("memory write");
  MemoryCard* card = FindContactCard(sle4442);
  if (card == nullptr || (kept && !card->Write(start, data))) return std::nullopt;
  const bool done = !sle4442 || Slot().Find<Sle4442>()->IsOpen();
  return Joined(range, Bytes{done});
}

FrameReader::Body FrameReader::OnSecurityCode(uint8_t operation, ByteView code) {
  const bool kept = Step(operation == 2 ? "present code" : "change code");
  auto* card = Slot().Find<Sle4442>();
  if (card == nullptr || code.size() != card->code.size()) return std::nullopt;
  return Bytes{operation == 2 ? card->Present(code) : !kept || card->ChangeCode(code)};
}

FrameReader::Body FrameReader::OnT5557(uint8_t operation, ByteView parameters) {
  const Bytes range{0, 0, 24, 0};
  if (!Fits(kT5557Commands, operation, parameters) || !SameBytes(parameters.first(4), range)) {
    return std::nullopt;
  }
  const bool kept = Step(kT5557Commands[operation].step);
  auto* card = Slot().Find<T5557>();
  if (card == nullptr) return std::nullopt;
  if (operation == 0) return Joined(range, card->Data());
  if (!kept) return range;

  // A tag does not say whether it took a write.
  const auto word = [&](size_t number) { return Slice(parameters, 4 * number, 4); };
  for (size_t block = 1; operation == 1 && block <= 6; ++block) {
    card->Write(block, word(block + 1), word(1));
  }
  if (operation == 2) card->Write(0, word(1), {});
  if (operation == 3) card->Write(T5557::kPasswordBlock, word(2), word(1));
  if (operation == 4) card->Write(0, word(2), word(1));
  return range;
}

FrameReader::Body FrameReader::OnS50(uint8_t operation, ByteView parameters) {
  if (!Fits(kS50Commands, operation, parameters)) return std::nullopt;
  const bool kept = Step(kS50Commands[operation].step);
  if (operation == 2) {
    key_a_ = Copy(parameters.first(6));
    key_b_ = Copy(parameters.last(6));
    return Bytes{0};
  }
  auto* card = Slot().Find<S50>();
  if (operation == 4) return card ? Joined(Copy(card->uid), Bytes{0}) : Bytes{0, 0, 0, 0, 1};
  if (card == nullptr || parameters.size() < 4 || parameters[0] >= card->sectors.size()) {
    return std::nullopt;
  }

  S50::Sector& sector = card->sectors[parameters[0]];
  const Bytes address = Copy(parameters.first(4));
  if (operation == 0) return Joined(address, sector.key_a == key_a_ ? sector.data : Bytes{1});
  if (operation == 1) {
    const bool refused = sector.key_b != key_b_ || parameters.size() != 4 + sector.data.size();
    if (!refused && kept) sector.data = Copy(parameters.subspan(4));
    return Joined(address, Bytes{refused});
  }
  const bool refused =
      sector.key_b != key_b_ || !SameBytes(Slice(parameters, 8, 3), Bytes{0x08, 0x77, 0x8F});
  if (!refused && kept) {
    sector.key_a = Copy(Slice(parameters, 2, 6));
    sector.key_b = Copy(parameters.last(6));
  }
  return Bytes{refused};
}

}  // namespace vorn::sim
