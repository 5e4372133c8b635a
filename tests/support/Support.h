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

// Saves the sample keys with some of them changed: each line of `changes` replaces the sample's
// line of its key, in the section that the last header of `changes` names. A key that the sample
// does not hold there throws.
void SaveKeys(std::string_view changes = "");

// A key file that the libraries must refuse to take a key from, with what is wrong with it.
struct UnusableKeys {
  std::string name;
  std::optional<std::string> file;
};

// Ways in which a file can fail to hold a key of a section: the key left out, misspelt, or written
// under another section, and the file missing (nullopt).
std::vector<UnusableKeys> WaysToMiss(std::string_view section, std::string_view key);

// Ways in which a file can hold the key twice in its section, as `value` beside the sample's: above
// it or below it, and under a header of its own above or below the sample.
std::vector<UnusableKeys> WaysToRepeat(std::string_view section, std::string_view key,
                                       std::string_view value);

// Both of the above.
std::vector<UnusableKeys> WaysToRefuse(std::string_view section, std::string_view key,
                                       std::string_view value);

// Saves that file, or removes it.
void SaveKeyFile(const std::optional<std::string>& file);

}  // namespace vorn::test
