#include "codec/RFdkq.h"

#include <array>

#include "codec/Log.h"
#include "codec/support/Radix.h"
#include "common/Text.h"
#include "outside/HG_RF_READER.h"
#include "platform/Library.h"

namespace vorn::codec {
namespace {

constexpr int32_t kBaud = 19200;
constexpr const char* kPortError = "打开串口错误";
constexpr const char* kReadError = "无卡或读卡错";

// The answers of a function that the library lacks: one that is needed, and one that is not.
constexpr int32_t kFailed = -1;
constexpr int32_t kSkipped = 0;

// The library for the time of one block. However far that got, the reader is closed at the end.
class ReaderLibrary {
 public:
  ~ReaderLibrary() {
    Call<decltype(Hg_Close_Mod)>("Close_Mod", kSkipped);
    Call<decltype(Hg_Close_Serial_Port)>("Close_Serial_Port", kSkipped, 1);
  }

  bool IsLoaded() const { return library_.IsLoaded(); }

  int32_t Open(int32_t port) const {
    return Call<decltype(Hg_Open_Serial_Port)>("Open_Serial_Port", kFailed, port, kBaud);
  }

  int32_t Prepare(int32_t port, int32_t block) const {
    int32_t answer = Call<decltype(Hg_SelectPort)>("SelectPort", kSkipped, port);
    if (answer == 0) answer = Call<decltype(Hg_Open_Mod)>("Open_Mod", kSkipped);
    if (answer == 0 && (block == 1 || block == 7)) {
      answer = Call<decltype(Hg_Beep_Option)>("Beep_Option", kSkipped);
    }
    return answer;
  }

  int32_t Read(int32_t block, uint8_t* buffer) const {
    return Call<decltype(Hg_E5557_Direct_Read)>("E5557_Direct_Read", kFailed, 0, block, 0, "",
                                                buffer);
  }

  int32_t Write(int32_t block, const uint8_t* data) const {
    return Call<decltype(Hg_E5557_Write_Free)>("E5557_Write_Free", kFailed, 0, block, 0, data);
  }

 private:
  template <class Function, class... Arguments>
  int32_t Call(const char* name, int32_t if_missing, Arguments... arguments) const {
    Function* function = library_.Find<Function>(name);
    return function == nullptr ? if_missing : function(arguments...);
  }

  platform::Library library_{"HG_RF_READER.dll"};
};

}  // namespace

std::string RFdkq::ReadBlock(int16_t block) {
  const ReaderLibrary reader;
  if (!Passes(reader.Open(port_))) return reader.IsLoaded() ? kPortError : kReadError;
  Log("读卡打开串口成功");

  std::array<uint8_t, kBlockSize> data{};
  if (!Passes(reader.Prepare(port_, block)) || !Passes(reader.Read(block, data.data()))) {
    return kReadError;
  }
  Log("读卡成功", UpToZero(AsText(data)));
  for (const uint8_t byte : data) read_text_ += ByteToHex(byte);
  return read_text_;
}

void RFdkq::WriteBlock(int16_t block, BlockView data) {
  const ReaderLibrary reader;
  if (!Passes(reader.Open(port_))) return;
  Log("写卡打开串口成功");
  if (Passes(reader.Prepare(port_, block)) && Passes(reader.Write(block, data.data()))) {
    Log("写卡成功");
  }
}

bool RFdkq::Passes(int32_t answer) {
  // A failure such as 256 must not look like success in the status byte.
  status_ = LowByte(answer != 0 && LowByte(answer) == 0 ? kFailed : answer);
  return answer == 0;
}

}  // namespace vorn::codec
