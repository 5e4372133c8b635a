// The sample XSystem.ini is said to differ from the defaults in one value only.
#include "control/Settings.h"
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

}  // namespace
}  // namespace vorn::test
