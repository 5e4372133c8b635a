// What only the 32-bit build can show: records on the stack, addresses inside records, and a text
// that runs up to memory which cannot be read.
#include <windows.h>

#include "platform/CodePage.h"
#include "tests/cardlib/Fixture.h"
#include "tests/cardlib/OutsideRecords.h"

namespace vorn::test {
namespace {

using sim::Outside;

// A card record's header, and which of its four addresses are set.
std::pair<std::string, std::string> CardPassed(const std::string& function, size_t argument) {
  const Bytes& card = Outside().Last(function).arguments.at(argument).bytes;
  EXPECT_EQ(card.size(), 32U);
  std::string meters;
  for (size_t at = 16; at < 32; at += 4) meters += AllBytesAre(Slice(card, at, 4), 0) ? '-' : 'M';
  return {Dump(card, 0, 16), meters};
}

TEST(OutsideRecords, AWirelessCardGoesByValueWithItsMetersBySlot) {
  constexpr char kWrite[] = "WireLess_Meter.WriteLessUserCard";
  const TWData fourth = With(Water(221, 4), &TWData::UsedQty, 7.9);
  TWData first = With(With(Water(221, 1), &TWData::WriteHeader, 0), &TWData::Amount, 9.99);
  first.UserNo = 0xFEDCBA98;
  Outside().Script(kWrite, 41);
  EXPECT_EQ(Write({.water = {&fourth, nullptr, &first}}), 41);
  EXPECT_EQ(CardPassed(kWrite, 0),
            std::pair(Dump(Hex("1200 01 0000000000 98BADCFE00000000")), std::string("M--M")));
  const At alerts{2, std::array<uint16_t, 2>{20, 10}};
  EXPECT_EQ(Passed(kWrite, 1), Holding(104, {alerts, {8, int64_t{9}}}));
  EXPECT_EQ(Passed(kWrite, 4),
            Holding(104, {{0, uint8_t{1}}, alerts, {8, int64_t{123}}, {16, int64_t{7}}}));

  TWData rec = Water(221, 2);
  ScriptFill("WireLess_Meter.ReadLessUserCard", {{24, int64_t{30}}}, 2);
  EXPECT_EQ(Read(rec), 0);
  EXPECT_EQ(CardPassed("WireLess_Meter.ReadLessUserCard", 0).second, "-M--");
  EXPECT_EQ(rec.Surplus, 30);
}

TEST(OutsideRecords, AJdCardGoesByValueWithItsMetersInListOrder) {
  constexpr char kRead[] = "JD4442_InterFace.JD_Read4442_Card";
  constexpr char kWrite[] = "JD4442_InterFace.JD_Write4442_Card";
  const auto meter = [](int32_t slot) {
    return Holding(200, {{0, 123.4F}, {4, 230}, {8, slot}, {12, 10}, {32, 3}});
  };
  SaveSettings("VornSystem.ini", "[读卡器设置]\n竟达读卡器端口=COM12\n");
  TWData fourth = Water(230, 4);
  const TWData second = With(Water(230, 2), &TWData::UserNo, 0x0102030405);
  Outside().Script(kWrite, 0);
  EXPECT_EQ(Write({.water = {&fourth, nullptr, &second}}), 0);
  EXPECT_EQ(Outside().Last(kWrite).arguments[0].number, 12);
  EXPECT_EQ(CardPassed(kWrite, 1),
            std::pair(Holding(16, {{0, int64_t{0x0102030405}}}), std::string("M-M-")));
  EXPECT_EQ(Passed(kWrite, 2), meter(4));
  EXPECT_EQ(Passed(kWrite, 4), meter(2));

  ScriptFill(kRead, {{0, 2.5F}, {32, 9}}, 5);
  EXPECT_EQ(Read(fourth), -65);
  EXPECT_EQ(Outside().Last(kRead).arguments[0].number, 12);
  EXPECT_EQ(CardPassed(kRead, 1),
            std::pair(Holding(16, {{0, int64_t{0x1234}}}), std::string("---M")));
  EXPECT_EQ(Passed(kRead, 5), meter(4));
  EXPECT_EQ(std::tuple(fourth.Amount, fourth.TradeTimes), std::tuple(2.5, 9));
  ScriptFill(kRead, {{192, 1}}, 5);
  EXPECT_EQ(Read(fourth), 0);
}

TEST(OutsideRecords, TheRecordListGoesByValueBeforeTheOtherArguments) {
  constexpr char kWrite[] = "YHMeterInterFace.YH_Write_Card";
  TEData electric = Electric(172);
  const TWData water = Water(203);
  const TOData third = Third(311);
  cardlib::RecordList list{.electric = &electric};
  list.water[3] = &water;
  list.third[5] = &third;
  Outside().Script(kWrite, 0);
  EXPECT_EQ(Write(list, 12), 0);
  EXPECT_EQ(Passed(kWrite), Holding(44, {{0, &electric}, {16, &water}, {40, &third}}));

  ScriptFill("YHMeterInterFace.YH_Read_Elc_Card", {{60, 7.5F}});
  EXPECT_EQ(Read(electric, 0), 0);
  EXPECT_EQ(electric.Surplus, 7.5);
  EXPECT_EQ(TakeCalls(), (Calls{R"(YHMeterInterFace.YH_Write_Card(<44 bytes>, 2, "com12"))",
                                R"(YHMeterInterFace.YH_Read_Elc_Card(<208 bytes>, 2, "com0"))"}));
}

TEST(OutsideRecords, ATextEndsWhereItsMemoryDoes) {
  constexpr size_t kPage = 4096;
  auto* pages = static_cast<char*>(VirtualAlloc(nullptr, 3 * kPage, MEM_RESERVE, PAGE_NOACCESS));
  ASSERT_NE(VirtualAlloc(pages, 2 * kPage, MEM_COMMIT, PAGE_READWRITE), nullptr);
  const std::string text = platform::ToGbk("查询卡/12/25");
  char* const across = pages + kPage - 3;
  char* const last = pages + 2 * kPage - text.size();
  text.copy(across, text.size());
  text.copy(last, text.size());
  DWORD before = 0;
  ASSERT_TRUE(VirtualProtect(pages, kPage, PAGE_READONLY, &before));

  for (const char* address : {across, last, pages + 2 * kPage, static_cast<char*>(nullptr)}) {
    Outside().Script("Project_dll.OPEN_COMMPORT", reinterpret_cast<intptr_t>(address));
    const bool readable = address == across || address == last;
    TEData rec = Electric(175);
    EXPECT_EQ(Read(rec), readable ? 0 : -5);
    EXPECT_EQ(rec.TradeTimes, readable ? 24 : 3);
  }
  VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
}  // namespace vorn::test
