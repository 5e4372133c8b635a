// The methods that talk to a reader themselves.
#include <algorithm>
#include <array>
#include <vector>

#include "common/Bytes.h"
#include "common/Text.h"
#include "control/ContactReader.h"
#include "control/Results.h"
#include "control/Settings.h"
#include "control/Shell.h"
#include "outside/ICcard_dll.h"
#include "platform/CodePage.h"
#include "platform/SerialPortNames.h"

namespace vorn::control {
namespace {

constexpr PortRule kMagneticPort = PortOr(8, 1);
constexpr int32_t kTrack = 2;

using TrackBuffer = std::array<char, kICcardBufferSize>;

std::vector<std::string> ListSerialPorts() {
  std::vector<std::string> names = platform::SerialPortNames();
  std::ranges::transform(names, names.begin(), ToUpper);
  std::ranges::sort(names);
  return names;
}

bool HasReader(std::string_view port_name) {
  const int32_t port = ParseInt32(Substring(port_name, 3)).value_or(0);
  return port_name.starts_with("COM") && port > 0 && ContactReader(port - 1).IsOpen();
}

// The library's failures have either sign; a host gets them as 0 or less.
void RequireMagneticDone(int32_t answer) { Require(answer == kICcardDone, AsFailure(answer, 0)); }

class MagneticReader {
 public:
  MagneticReader() {
    const int32_t port = kMagneticPort.Port(LoadReaderPorts());
    RequireMagneticDone(ICcard_Init_com((std::to_string(port) + ",9600,n,8,1").c_str()));
  }
  ~MagneticReader() { ICcard_close_com(); }
  MagneticReader(const MagneticReader&) = delete;
  MagneticReader& operator=(const MagneticReader&) = delete;
};

}  // namespace

// Each answers a call from inside a running one with its own failure, having opened nothing.
std::string GetMacInfo() {
  return RunAlone(std::string(), [] {
    const ContactReader reader(0);
    std::array<uint8_t, 40> memory{};
    if (!reader.IsOpen() || Mwic_srd_eeprom(reader.handle(), 0, memory.size(), memory.data()) < 0) {
      return std::string();
    }
    return platform::FromGbk(Trim(UpToZero(AsText(memory))));
  });
}

std::string CheckReader() {
  constexpr char kNone[] = "000";
  return RunAlone(std::string(kNone), [&] {
    return std::string(std::ranges::any_of(ListSerialPorts(), HasReader) ? "100" : kNone);
  });
}

std::variant<std::string, int32_t> Mag_ReadCardID() {
  using Answer = std::variant<std::string, int32_t>;
  return RunAlone(Answer(kCallInProgress), [] {
    return Answered([]() -> Answer {
      const MagneticReader reader;
      TrackBuffer buffer{};
      RequireMagneticDone(ICcard_Rcard(buffer.data(), kTrack));
      return platform::FromGbk(UpToZero(buffer));
    });
  });
}

int32_t Mag_WriteCardID(std::string_view text) {
  TrackBuffer buffer{};
  const std::string gbk = platform::ToGbk(text);
  // The library takes the text up to its first NUL, so the card would hold less than was asked.
  if (gbk.size() >= buffer.size() || gbk.find('\0') != std::string::npos) return kFailed;
  std::ranges::copy(gbk, buffer.begin());
  return RunAlone(kCallInProgress, [&] {
    return Answered([&] {
      const MagneticReader reader;
      RequireMagneticDone(ICcard_Wcard(buffer.data(), kTrack));
      return kSuccessId;
    });
  });
}

}  // namespace vorn::control
