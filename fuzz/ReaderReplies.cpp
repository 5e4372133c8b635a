// A reader that answers every command with bytes of the fuzzer's choosing, on each reader type and
// card medium. Nothing it says may be trusted.
#include <array>
#include <exception>

#include "cardlib/reader/TCard.h"
#include "fuzz/Input.h"
#include "fuzz/World.h"
#include "simulator/SerialLine.h"
#include "simulator/UsbBus.h"
#include "simulator/readers/UsbReaders.h"

namespace {

using namespace vorn;
using cardlib::CardKind;

constexpr std::array kReaderTypes = {0, 1, 2, 3, 5, 6};

// Each reply is a length byte and that many bytes; a length of 0 is silence.
class Hostile : public sim::SerialDevice, public sim::UsbFunction {
 public:
  explicit Hostile(fuzz::Input& input) : input_(input) {}

  sim::Reply Receive(uint8_t /*byte*/, int32_t /*baud*/) override { return Next(); }
  sim::Reply Receive(ByteView /*message*/) override { return Next(); }

 private:
  sim::Reply Next() { return {input_.Take(input_.Byte())}; }

  fuzz::Input& input_;
};

void Plug(int32_t reader_type, Hostile& device) {
  fuzz::SaveSettings("VornSystem.ini",
                     "[读卡器设置]\n读卡器类型=" + std::to_string(reader_type) + "\n");
  if (reader_type <= 2) {
    sim::SerialLines()[1].device = &device;
  } else if (reader_type == 3) {
    sim::UsbSockets()[sim::DriverReader::kPath].device = &device;
  } else {
    sim::UsbSocket& socket = sim::UsbSockets()[sim::DriverlessReader::kPath];
    socket.device = &device;
    socket.device_class = platform::DeviceClass::kHid;
    socket.reads_wait = true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Input input(data, size);
  const int32_t reader_type = kReaderTypes[input.Byte() % kReaderTypes.size()];
  const auto kind = static_cast<CardKind>(input.Byte() % 6);
  const uint8_t operation = input.Byte();
  const int32_t start = input.Number(0, 300);
  const int32_t length = input.Number(0, 300);

  sim::ResetWorld();
  Hostile device(input);
  Plug(reader_type, device);
  try {
    cardlib::TCard card;
    card.Open(1, operation & 0x80 ? cardlib::kFastBaud : cardlib::kSlowBaud);
    cardlib::CardImage buffer{};
    const cardlib::Password password{};
    switch (operation % 5) {
      case 0:
        card.ReadBytes(buffer, start, length, kind);
        break;
      case 1:
        card.WriteBytes(buffer, start, length, kind);
        break;
      case 2:
        card.WriteBytesWithPassword(buffer, start, length, password, kind);
        break;
      case 3:
        card.ChangePassword(password, cardlib::Password{1, 2, 3}, kind);
        break;
      default:
        card.ReadUid();
        break;
    }
    card.Close(1);
  } catch (const std::exception&) {
    // A reader that cannot be opened.
  }
  return 0;
}
