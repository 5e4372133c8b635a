/*
 * Looks up single system values and the ports of the readers in XSystem.ini. LoadReaderPorts loads
 * the file once per call, so its ten ports come from the same state of it.
 */
#include "control/Settings.h"

#include <algorithm>

#include "common/IniFile.h"
#include "platform/Files.h"

namespace vorn::control {
namespace {

constexpr std::string_view kFileName = "XSystem.ini";
constexpr std::string_view kSystemSection = "系统参数";

}  // namespace

int32_t SystemNumber(std::string_view key) {
  return IniFile::LoadFromHostFolder(kFileName).ReadInteger(kSystemSection, key, 0);
}

std::string SystemText(std::string_view key) {
  return IniFile::LoadFromHostFolder(kFileName).ReadText(kSystemSection, key, "");
}

ReaderPortMap LoadReaderPorts() {
  const IniFile settings(platform::LoadFile(platform::HostFilePath(kFileName)).value_or(""));
  ReaderPortMap ports{};
  for (size_t reader = 0; reader < ports.size(); ++reader) {
    const std::string key = "读卡器" + std::to_string(reader) + "端口";
    // A negative port becomes 0 and so counts as not set for PortRule.
    ports[reader] = std::max(settings.ReadInteger("读卡器设置", key, 0), 0);
  }
  return ports;
}

}  // namespace vorn::control
