// Whole-file access. Paths are UTF-8; contents are bytes, passed through no code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vorn::platform {

// The path of a file in the folder of the host's executable.
std::string HostFilePath(std::string_view name);

// Nothing when there is no such file. Throws when there is one that cannot be read.
std::optional<std::string> LoadFile(const std::string& path);

// Creates or replaces the file. Throws when that fails.
void SaveFile(const std::string& path, std::string_view content);

// Adds to the end of a file. False when there is no such file or it cannot be written.
bool AppendToFile(const std::string& path, std::string_view content);

}  // namespace vorn::platform
