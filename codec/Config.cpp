#include "codec/Config.h"

#include <cstdlib>
#include <string>

#include "common/IniFile.h"
#include "common/KeyFile.h"

namespace vorn::codec {
namespace {

// As Windows reads a number from a settings file: decimal, or hexadecimal after 0x, up to the first
// other character. So "1 ; with a reader" is 1.
int64_t ReadNumber(const IniFile& file, std::string_view key) {
  const std::string text = file.ReadText("dkq", key, "");
  return std::strtoll(text.c_str(), nullptr, text.starts_with("0x") ? 16 : 10);
}

uint8_t SelectSeed(uint8_t para1) {
  if (para1 == 1) return KeyFile("keldll").ReadBytes<1>("Seed1")[0];
  if (para1 == 2) return KeyFile("keldll").ReadBytes<1>("Seed2")[0];
  return para1;
}

}  // namespace

Config ReadConfig() {
  const IniFile file = IniFile::Load("config.ini");
  return {.writes_card = LowByte(ReadNumber(file, "type")) != 0,
          .seed = SelectSeed(LowByte(ReadNumber(file, "para1"))),
          .unit_code = ReadNumber(file, "para2")};
}

}  // namespace vorn::codec
