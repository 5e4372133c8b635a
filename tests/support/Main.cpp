#include <gmock/gmock.h>

#include "simulator/World.h"
#include "tests/support/Support.h"

namespace {

// Every test starts in a fresh world, with the keys that the package ships.
class WorldResetter : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo& /*test*/) override { vorn::test::SaveKeys(); }
  void OnTestEnd(const testing::TestInfo& /*test*/) override { vorn::sim::ResetWorld(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new WorldResetter);
  return RUN_ALL_TESTS();
}
