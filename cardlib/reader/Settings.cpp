#include "cardlib/reader/Settings.h"

#include "common/Text.h"
#include "outside/HY_InterFace.h"
#include "platform/System.h"

namespace vorn::cardlib {
namespace {

constexpr std::string_view kJdPortKey = "竟达读卡器端口";

std::string PortName(std::string_view key) {
  return LoadSettings().ReadText("读卡器设置", key, "COM1");
}

int32_t PortNumber(std::string_view name, size_t first_digit = 3) {
  return ParseInt32(Substring(name, first_digit)).value_or(1);
}

}  // namespace

IniFile LoadSettings() { return IniFile::LoadFromHostFolder("VornSystem.ini"); }

ReaderType ReadReaderType() {
  return ReaderType{LoadSettings().ReadInteger("读卡器设置", "读卡器类型", 0)};
}

int32_t ReadReaderPort() { return PortNumber(PortName("读卡器端口")); }
int32_t ReadJdPort() { return PortNumber(PortName(kJdPortKey)); }

int32_t ReadJdSettingPort() {
  const std::string name = PortName(kJdPortKey);
  return PortNumber(name, name.find_last_not_of("0123456789") + 1);
}

int32_t HyReaderCode() {
  return ReadReaderType() == ReaderType::kMwic ? kHyMwicReader : kHyOtherReader;
}

int64_t ReadCardNoPrefix() {
  constexpr size_t kDigits = 16;
  std::string prefix = LoadSettings().ReadText("航源仪表", "卡号前导码", "0");
  if (prefix.size() < kDigits) prefix.resize(kDigits, '0');
  return ParseInt64(prefix).value_or(0);
}

CardKind KeyPressCardKind() {
  return ReadReaderType() == ReaderType::kSerialShortInfrared ? CardKind::kInfraredShort
                                                              : CardKind::kInfraredLong;
}

bool IsWinMajor4() { return platform::WindowsMajorVersion() == 4; }

}  // namespace vorn::cardlib
