// What tests of every area share.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/Bytes.h"

namespace vorn::test {

// Bytes from a text such as "0D 0D 2A". Blanks may be left out.
Bytes Hex(std::string_view text);

// The other way, with one blank between bytes, so that a failure shows what differs.
std::string Dump(ByteView bytes);
std::string Dump(ByteView bytes, size_t first, size_t count);

// Stores Hex(text) at a position.
void Poke(ByteSpan bytes, size_t at, std::string_view text);

// Saves a settings file, in GBK, in the host's folder.
void SaveSettings(std::string_view file_name, std::string_view content);

// Takes a settings file out of the host's folder.
void RemoveSettings(std::string_view file_name);

// The CardKeys.ini that the package ships. Every test starts with it in the host's folder, as an
// integrator starts, because the libraries build in no key.
const std::string& SampleKeys();

// Saves the sample keys with some of them changed: `changes` comes first, with the sections that
// its keys belong to, and the first of two equal keys counts.
void SaveKeys(std::string_view changes = "");

// Ways in which a file can fail to hold a key of a section: the key left out, misspelt, or written
// under another section, and the file missing (nullopt), each with its name.
struct MissingKey {
  std::string name;
  std::optional<std::string> file;
};
std::vector<MissingKey> WaysToMiss(std::string_view section, std::string_view key);

// Saves that file, or removes it.
void SaveKeyFile(const std::optional<std::string>& file);

}  // namespace vorn::test
