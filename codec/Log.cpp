#include "codec/Log.h"

#include <stdexcept>
#include <string>

#include "platform/CodePage.h"
#include "platform/Files.h"

namespace vorn::codec {
namespace {

constexpr const char* kLogPath = "c:\\jvdlllog.txt";

std::string Entry(std::string_view message, std::string_view raw) {
  return platform::ToGbk(message).append(raw).append(1, '\0');
}

}  // namespace

void StartLog(std::string_view parameters) {
  try {
    platform::SaveFile(kLogPath, Entry("调用参数", parameters));
  } catch (const std::runtime_error&) {
    // Most users may not write to the root of the drive.
  }
}

void Log(std::string_view message, std::string_view raw) {
  platform::AppendToFile(kLogPath, Entry(message, raw));
}

}  // namespace vorn::codec
