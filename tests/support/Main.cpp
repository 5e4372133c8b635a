#include <gmock/gmock.h>

#include "simulator/World.h"

namespace {

// Every test starts in a fresh world.
class WorldResetter : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& /*test*/) override { vorn::sim::ResetWorld(); }
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new WorldResetter);
  return RUN_ALL_TESTS();
}
