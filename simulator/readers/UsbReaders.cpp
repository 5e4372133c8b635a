#include "simulator/readers/UsbReaders.h"

#include <utility>

#include "common/Fields.h"
#include "simulator/World.h"
#include "simulator/meters/InfraredMeter.h"

namespace vorn::sim {

Reply DriverReader::Receive(ByteView message) {
  Reply reply = Answer(message);
  reply.bytes = Damage(reply.bytes, fault());
  return reply;
}

FrameReader::Body DriverReader::Relay(uint8_t operation, ByteView parameters) {
  const auto carrying = [](ByteView bytes) {
    return Joined({static_cast<uint8_t>(bytes.size() + 1), 0, 0}, Inverted(bytes));
  };
  if (operation == 0) {
    Bytes opening{'F', InfraredMeter().model};
    opening.resize(13);
    return AwaitKey() ? Body(carrying(opening)) : std::nullopt;
  }
  if (parameters.size() < 2 || std::cmp_not_equal(Le16{0}.Get(parameters), parameters.size() - 2)) {
    return std::nullopt;
  }
  const Bytes payload = Inverted(parameters.subspan(2));
  switch (operation) {
    case 1:
      MeterStep("meter challenge");
      return carrying(InfraredMeter().Command(payload, /*long_form=*/true));
    case 2:
      MeterStep("meter fetch");
      return carrying(std::exchange(from_meter_, {}));
    case 3:
      PassOn(payload);
      return carrying({});
    default:
      return std::nullopt;
  }
}

void DriverReader::PassOn(ByteView payload) {
  KeyPressMeter& meter = InfraredMeter();
  if (meter.Takes()) {
    MeterStep("meter write");
    const bool whole = payload.size() == KeyPressMeter::kBlockSize + 1;
    from_meter_ = whole ? meter.Take(payload, fault()) : Bytes{};
    return;
  }
  MeterStep(meter.AwaitsAnswer() ? "meter answer" : "meter read");
  const bool understood =
      meter.AwaitsAnswer() ? meter.Answer(payload) : SameBytes(payload, Bytes{0xA5});
  from_meter_ = understood ? meter.Send(KeyPressMeter::kBlockSize) : Bytes{};
}

Reply DriverlessReader::Receive(ByteView report) {
  if (report.size() != kHidReportLength || report[0] != 0 || report[2] >= report.size()) return {};
  const size_t end = 1 + size_t{report[2]};
  if (!AllBytesAre(report.subspan(end), 0)) return {};
  const Reply reply = Answer(Slice(report, 1, end - 1));
  const Bytes damaged = Damage(reply.bytes, fault());
  if (damaged.empty()) return {};

  Bytes input = Joined({0}, damaged);
  if (fault() != Fault::kReplyCut) input.resize(kHidReportLength);
  return {input, reply.delay};
}

FrameReader::Body DriverlessReader::Relay(uint8_t operation, ByteView parameters) {
  if (operation == 4) return ReadMeter(parameters);
  if (operation == 5 && parameters.size() >= 4) return WriteMeter(parameters);
  if (operation != 6) return std::nullopt;

  const Bytes eight_follow{0, 0, 8, 0};
  if (SameBytes(parameters, Bytes(4))) {
    gathered_.clear();
    if (!AwaitKey()) return std::nullopt;
    return Joined(eight_follow, Inverted(InfraredMeter().Challenge()));
  }
  if (parameters.size() != 12 || !SameBytes(parameters.first(4), eight_follow)) return std::nullopt;
  MeterStep("meter answer");
  return InfraredMeter().Answer(Inverted(parameters.last(8))) ? Body(Bytes{0}) : std::nullopt;
}

FrameReader::Body DriverlessReader::ReadMeter(ByteView parameters) {
  constexpr size_t kMostInReply = 56;
  KeyPressMeter& meter = InfraredMeter();
  if (parameters.size() == 4 && parameters[1] == 0) {
    if (!AwaitKey() || !meter.Select(false, parameters[0], Le16{2}.Get(parameters))) {
      return std::nullopt;
    }
    meter.Challenge();
    meter.Answer(meter.RightAnswer());
  } else if (SameBytes(parameters, Bytes{static_cast<uint8_t>(meter.start), 1})) {
    MeterStep("meter read");
  } else {
    return std::nullopt;
  }
  Bytes block = meter.Send(kMostInReply);
  if (block.empty()) return std::nullopt;
  block.pop_back();
  return Joined({static_cast<uint8_t>(block.size()), 0}, Inverted(block));
}

FrameReader::Body DriverlessReader::WriteMeter(ByteView parameters) {
  const Bytes done = Joined(Bytes(parameters.begin(), parameters.begin() + 4), Bytes{0});
  const size_t count = Le16{2}.Get(parameters);
  const ByteView data = parameters.subspan(4);
  if (gathered_.empty()) gathered_at_ = parameters[0];

  if (parameters[1] == 1) {
    MeterStep("meter chunk");
    if (parameters[0] != gathered_at_ + gathered_.size()) return std::nullopt;
    if (count != (data.size() == 55 ? 55 : data.size() + 1)) return std::nullopt;
    gathered_ = Joined(gathered_, Inverted(data));
    return done;
  }
  MeterStep("meter write");
  Bytes block = std::exchange(gathered_, {});
  if (parameters[0] != gathered_at_ || count != block.size()) return std::nullopt;
  block.push_back(KeyPressMeter::CheckOf(block));
  KeyPressMeter& meter = InfraredMeter();
  const bool taken =
      meter.Select(true, gathered_at_, count) && meter.Take(block, fault()) == Bytes{'Z'};
  return taken ? Body(done) : std::nullopt;
}

DriverReader& UsbReader() { return TheOne<DriverReader>(); }
DriverlessReader& HidReader() { return TheOne<DriverlessReader>(); }

}  // namespace vorn::sim
