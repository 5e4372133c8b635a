/*
 * Pins the card library's check values, rounding, date limits and settings defaults to literal
 * results, with no card involved.
 */
#include "cardlib/reader/CRC16.h"
#include "cardlib/reader/Settings.h"
#include "cardlib/reader/SysFunctionUnit.h"
#include "tests/cardlib/Fixture.h"

namespace vorn::test {
namespace {

using namespace cardlib;

TEST(CheckValues, StartFromTheirSeeds) {
  EXPECT_EQ(CheckByte5A({}, true), 0xA5);
  EXPECT_EQ(CheckByte5A(Hex("81 01")), 0x6D);        // 5A, B7, 6D
  EXPECT_EQ(CheckByte5A(Hex("7E FE"), true), 0x92);  // The same, complemented.
  EXPECT_EQ(CheckByteC3(Hex("01")), 0x85);
  EXPECT_EQ(NibbleCheck5(Hex("00")), 0x50);
  EXPECT_EQ(NibbleCheck10(Hex("12")), 0x0A);        // A, 7, A
  EXPECT_EQ(NibbleCheck10(Hex("12"), 0x3F), 0x03);  // and on to 3
  EXPECT_EQ(CalcCRC16(AsBytes("123456789")), 0x374B);
}

TEST(Arithmetic, RoundsHalvesUpAndClampsDates) {
  EXPECT_EQ(RoundTenths(1.25F), 13);
  // 2.5 rounds up to 3. A factor of 0 or less leaves the 7 as it was, and 2^24 times 2^8 is 2^32,
  // past int32_t, which throws instead of wrapping.
  EXPECT_EQ(MulDivRound(5, 2, Scaling::kDivide), 3);
  EXPECT_EQ(MulDivRound(7, 0, Scaling::kDivide), 7);
  EXPECT_EQ(MulDivRound(7, -3, Scaling::kMultiply), 7);
  EXPECT_THROW(MulDivRound(1 << 24, 1 << 8, Scaling::kMultiply), std::range_error);
  // Day 31 becomes 29 February 2024 and month 13 becomes December, which gives 5 December 2023.
  // Day 0 is not clamped to 1 but gives 0.
  EXPECT_EQ(EncodeDateClamped(2024, 2, 31), 45351);
  EXPECT_EQ(EncodeDateClamped(2023, 13, 5), 45265);
  EXPECT_EQ(EncodeDateClamped(2023, 4, 0), 0);
}

TEST(Settings, FallBackOnTheirDefaults) {
  SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器端口=COM12\n[航源仪表]\n卡号前导码=12");
  EXPECT_EQ(ReadReaderPort(), 12);
  EXPECT_EQ(ReadCardNoPrefix(), 1'200'000'000'000'000);
  SaveSettings("VornSystem.ini", "[读卡器设置]\n读卡器端口=USB");
  EXPECT_EQ(ReadReaderPort(), 1);
  EXPECT_EQ(ReadCardNoPrefix(), 0);
}

}  // namespace
}  // namespace vorn::test
