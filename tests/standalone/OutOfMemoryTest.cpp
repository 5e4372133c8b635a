#include <cstdlib>
#include <new>

#include "include/keldll.h"
#include "platform/CodePage.h"
#include "simulator/Machine.h"
#include "tests/support/Support.h"

namespace {

// How many more allocations succeed. Negative for all of them.
int allocations_left = -1;

}  // namespace

void* operator new(size_t size) {
  void* memory = allocations_left == 0 ? nullptr : std::malloc(size);
  if (memory == nullptr) throw std::bad_alloc();
  if (allocations_left > 0) --allocations_left;
  return memory;
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t /*size*/) noexcept { std::free(memory); }

namespace vorn::test {
namespace {

TEST(Keldll, AnswersWhereverMemoryRunsOut) {
  sim::Machine();  // The simulator itself must not run out.
  char request[] = "CZFX#0|KX#0|";
  const std::string incomplete = platform::ToGbk("参数不完整");
  const char* answer = nullptr;
  int allowed = 0;
  do {
    allocations_left = allowed++;
    answer = keldll(request);
    allocations_left = -1;
  } while (answer == incomplete && allowed < 1000);
  EXPECT_GT(allowed, 1);
  EXPECT_EQ(answer, "PYL1#128|CD1#16|XKSJ1#" + std::string(32, '0') + "|");
}

}  // namespace
}  // namespace vorn::test
