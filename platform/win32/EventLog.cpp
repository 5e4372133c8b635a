#include "platform/EventLog.h"

#include <windows.h>

#include "platform/win32/Wide.h"

namespace vorn::platform {

void LogEvent(std::string_view source, std::string_view text) {
  const std::wstring message = ToWide(text);
  const wchar_t* strings[] = {message.c_str()};
  HANDLE log = RegisterEventSourceW(nullptr, ToWide(source).c_str());
  if (log == nullptr) return;
  ReportEventW(log, EVENTLOG_WARNING_TYPE, 0, 0, nullptr, 1, 0, strings, nullptr);
  DeregisterEventSource(log);
}

}  // namespace vorn::platform
