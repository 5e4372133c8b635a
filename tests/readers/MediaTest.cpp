#include "common/KeyFile.h"
#include "tests/readers/Desk.h"

namespace vorn::test {
namespace {

struct Medium {
  Kind kind;
  std::vector<int> readers;
  int32_t start;
  int32_t length;
};

// The lengths take several chunks or blocks, and leave a remainder.
const Medium kMedia[] = {
    {kAt24c02, {0, 1, 2, 3, 4, 5, 6}, 250, 120},
    {kSle4442, {0, 1, 2, 3, 4, 5, 6}, 32, 224},
    {kInfraredShort, {1, 3, 5, 6}, 45, 100},
    {kInfraredLong, {0, 2, 3, 5, 6}, 32, 224},
    {kInfraredLong, {0, 3, 5}, 0, 256},
    {kT5557, {3, 5, 6}, 0, 24},
    {kS50, {3, 5, 6}, 0, 32},
    {kS50, {3, 5, 6}, 15, 48},
};

template <class Check>
void ForEachMedium(Check check) {
  for (const Medium& medium : kMedia) {
    for (const int reader : medium.readers) {
      SCOPED_TRACE(testing::Message() << "kind " << int(medium.kind) << " on reader " << reader);
      check(reader, medium);
    }
  }
}

TEST(Media, EachGoesThroughEveryReaderThatSupportsIt) {
  ForEachMedium([](int reader, const Medium& medium) {
    const auto& [kind, readers, start, length] = medium;
    Desk desk(reader, kind);
    ASSERT_EQ(desk.Read(start, length), 0);
    EXPECT_EQ(Dump(desk.buffer, 0, length), Dump(Counting(kind == kS50 ? 0 : start), 0, length));

    const bool has_password = kind == kSle4442 || kind == kT5557 || kind == kS50;
    ASSERT_EQ(has_password ? desk.Change() : 0, 0);
    Bytes expected(desk.Held(start).begin(), desk.Held(start).end());
    CopyBytes(Slice(Counting(0x80), 0, length), expected);
    ASSERT_EQ(desk.Write(start, length, kOther), 0);
    EXPECT_EQ(Dump(desk.Held(start)), Dump(expected));
    EXPECT_EQ(desk.Read(start, length), 0);
  });
}

}  // namespace
}  // namespace vorn::test
