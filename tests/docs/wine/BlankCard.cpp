// Sets the counter up before the example's main() starts.
#include "simulator/Counter.h"
#include "tests/support/Support.h"

[[gnu::constructor]] static void SetUpCounter() {
  vorn::test::SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器类型=4\n");
  SimInsertFactorySle4442();
}
