#include "platform/Files.h"

#include <windows.h>

#include <array>
#include <stdexcept>

#include "platform/win32/Handle.h"
#include "platform/win32/Wide.h"

namespace vorn::platform {
namespace {

Handle Open(const std::wstring& path, DWORD access, DWORD disposition) {
  // Nobody else may see a file while it is being replaced.
  const DWORD sharing = disposition == CREATE_ALWAYS ? 0 : FILE_SHARE_READ | FILE_SHARE_WRITE;
  return Handle(CreateFileW(path.c_str(), access, sharing, nullptr, disposition,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
}

bool WriteAll(const Handle& file, std::string_view content) {
  DWORD written = 0;
  return file && WriteFile(file.Get(), content.data(), content.size(), &written, nullptr) &&
         written == content.size();
}

}  // namespace

std::string HostFilePath(std::string_view name) {
  std::wstring path(MAX_PATH, L'\0');
  DWORD length = 0;
  while ((length = GetModuleFileNameW(nullptr, path.data(), path.size())) == path.size()) {
    path.resize(path.size() * 2);
  }
  path.resize(length);
  path.resize(path.find_last_of(L"\\/") + 1);
  return FromWide(path).append(name);
}

std::optional<std::string> LoadFile(const std::string& path) {
  const std::wstring wide_path = ToWide(path);
  const Handle file = Open(wide_path, GENERIC_READ, OPEN_EXISTING);
  if (!file) {
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return std::nullopt;
    throw std::runtime_error("Cannot open " + path);
  }
  std::string content;
  std::array<char, 4096> chunk{};
  DWORD count = 0;
  do {
    if (!ReadFile(file.Get(), chunk.data(), chunk.size(), &count, nullptr)) {
      throw std::runtime_error("Cannot read " + path);
    }
    content.append(chunk.data(), count);
  } while (count > 0);
  return content;
}

void SaveFile(const std::string& path, std::string_view content) {
  if (!WriteAll(Open(ToWide(path), GENERIC_WRITE, CREATE_ALWAYS), content)) {
    throw std::runtime_error("Cannot write " + path);
  }
}

bool AppendToFile(const std::string& path, std::string_view content) {
  return WriteAll(Open(ToWide(path), FILE_APPEND_DATA, OPEN_EXISTING), content);
}

}  // namespace vorn::platform
