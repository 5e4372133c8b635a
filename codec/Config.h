#pragma once

#include <cstdint>

namespace vorn::codec {

// The settings of config.ini in the current directory.
struct Config {
  bool writes_card;
  uint8_t seed;
  int64_t unit_code;
};

// Throws when the seed is to come from CardKeys.ini and is malformed or missing there.
Config ReadConfig();

}  // namespace vorn::codec
