// The sample XSystem.ini is said to differ from the defaults in one value only, and each settings
// file takes a number, a comment after it and a key given twice as the guide says.
#include <functional>

#include "cardlib/reader/Settings.h"
#include "codec/Config.h"
#include "control/Settings.h"
#include "simulator/Machine.h"
#include "simulator/World.h"
#include "tests/docs/ProjectFile.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using control::ReaderPortMap;

struct SystemSettings {
  ReaderPortMap ports;
  int32_t debug;
  int32_t tmdebug;
  std::string authcode;

  bool operator==(const SystemSettings&) const = default;
};

SystemSettings Loaded() {
  return {control::LoadReaderPorts(), control::SystemNumber("debug"),
          control::SystemNumber("tmdebug"), control::SystemText("authcode")};
}

TEST(SampleSettings, SetOnlyTheReaderOfMakerOneApartFromTheDefaults) {
  sim::ResetWorld();
  SystemSettings expected = Loaded();
  ASSERT_EQ(expected, (SystemSettings{.ports = {}, .debug = 0, .tmdebug = 0, .authcode = ""}));
  expected.ports[0] = 1;

  SaveSettings("XSystem.ini", ProjectFile("settings/XSystem.ini"));
  EXPECT_EQ(Loaded(), expected);
}

TEST(SettingsFiles, TakeWhatTheGuideSays) {
  const struct {
    std::string_view file;
    std::function<int64_t()> read;
    std::string section;
    std::string key;
  } files[] = {
      {"XSystem.ini", [] { return control::SystemNumber("debug"); }, "系统参数", "debug"},
      {"VornSystem.ini", [] { return static_cast<int64_t>(cardlib::ReadReaderType()); },
       "读卡器设置", "读卡器类型"},
      {"config.ini", [] { return codec::ReadConfig().unit_code; }, "dkq", "para2"},
  };
  const struct {
    const char* value;
    int64_t others;
    int64_t config;
  } values[] = {{"4", 4, 4},        {" +4 ", 4, 4},        {"\"4\"", 4, 4},
                {"4 ; unit", 0, 4}, {"0x1234", 0, 0x1234}, {"x4", 0, 0}};
  for (const auto& [file, read, section, key] : files) {
    const bool config = file == "config.ini";
    const auto read_from = [&](const std::string& content) {
      sim::ResetWorld();
      config ? void(sim::Machine().files[std::string(file)] = content)
             : SaveSettings(file, content);
      return read();
    };
    const std::string head = '[' + section + "]\n";
    const std::string line = key + '=';
    for (const auto& [value, others, in_config] : values) {
      EXPECT_EQ(read_from(head + line + value), config ? in_config : others)
          << file << ' ' << value;
    }
    // The first copy counts, also under a second header.
    EXPECT_EQ(read_from(head + line + "4\n" + line + "5"), 4) << file;
    EXPECT_EQ(read_from(head + line + "4\n" + head + line + "5"), 4) << file;
  }
}

}  // namespace
}  // namespace vorn::test
