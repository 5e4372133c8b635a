// What tests of every area share.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>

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

}  // namespace vorn::test
