#include "simulator/cards/MemoryCards.h"
#include "simulator/readers/MwicReader.h"
#include "tests/control/vendors/Vendor.h"

namespace vorn::test {
namespace {

using sim::Fault;
using sim::Faults;

const Vendor kVendor{{{"VendorID", "16"}, {"SysCode", "1234"}, {"CardID", "0056-0012345678"}},
                     {{"HeadID", "140"}, {"P1", "171"}, {"P2", "5"}, {"P3", "1234"}, {"P4", "60"}}};

class Sle : public testing::Test {
 protected:
  Sle() {
    SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器1端口=3\n");
    SaveKeys("[Cardix]\nScrambleConstant=10 20 40 80\n");
    sim::MwicReader().port = 3;
    sim::Machine().local_time = {2024, 12, 15, 10, 5, 30};
    card.code = {0x73, 0x82, 0x56};
    std::fill(card.memory.begin() + 32, card.memory.end(), 0xEE);
    before = card.memory;
  }
  ~Sle() override { EXPECT_EQ(sim::MwicReader().open_handle, 0); }

  sim::Sle4442& card = sim::Slot().Insert<sim::Sle4442>();
  Bytes before;
};

TEST_F(Sle, EachModeWritesItsFieldsAndKeepsTheRest) {
  for (const auto& [mode, opening, sale] : {tuple("1", "FF", "00"), tuple("2", "00", "FF"),
                                            tuple("3", "00", "FF"), tuple("4", "FF", "00")}) {
    // 80000 pulses are 00013880, the time 530 is 00000212, and the total is 240000 pulses.
    Bytes expected = card.memory = before;
    Poke(expected, 80, "10 21 7A 12  10 21 7A 12  00 00 02 12");
    Poke(expected, 96, "00 24 00 00");
    Poke(expected, 108, opening);
    Poke(expected, 114, sale);
    Lines steps = {"chk_4442", "srd_4442", "csc_4442", "swr_4442", "srd_4442"};
    if (*mode != '2') {
      Poke(expected, 48, "01 EE 00 00 00 00 00 01 01 02 03 04 01 EE EE EE 00 00 05 06 EE EE AB 05");
      Poke(expected, 102, "00 60 12 34");
      Poke(expected, 128, "12 34 56 78");
      steps.insert(steps.begin() + 3, "swr_4442");
    }
    Faults().steps.clear();
    EXPECT_EQ(kVendor.Write({{{"iOpert", mode}, {"isInsert", "1"}}}), 1);
    EXPECT_EQ(Dump(card.memory), Dump(expected)) << mode;
    EXPECT_EQ(Faults().steps, steps);
  }

  EXPECT_EQ(kVendor.With({{"SysCode", "12"}})
                .Write({{{"iOpert", "1"}, {"Met_Const", "1"}, {"LastBuyQty", "12.5"}}}),
            1);
  EXPECT_EQ(Dump(card.memory, 56, 4) + ", " + Dump(card.memory, 80, 4), "00 00 00 12, 10 20 42 9E");
}

TEST_F(Sle, ReadsTheIdentityAndTheTotal) {
  EXPECT_EQ(IdOf(kVendor.Identify()), -17);
  EXPECT_EQ(IdOf(kVendor.Read()), -4);

  Poke(card.memory, 56, "01 02 03 04 EE EE EE EE 00 00 00 12");
  Poke(card.memory, 96, "00 24 15 99");
  Poke(card.memory, 128, "92 34 56 78");
  EXPECT_EQ(Identity(kVendor.Identify()), "16 1234 0012-0092345678");
  EXPECT_EQ(
      Pick(kVendor.Read({{{"TotalDosage", "7"}, {"Runstats", "4"}}}), {"TotalDosage", "Runstats"}),
      "150 0");
  EXPECT_EQ(IdOf(kVendor.Read({{{"Met_Const", "0"}}})), -17);
  Faults().Inject(Fault::kReplyLost, 2, "srd_4442");
  EXPECT_EQ(IdOf(kVendor.Identify()), -4);

  sim::Slot().Pull();
  EXPECT_EQ(tuple(IdOf(kVendor.Identify()), IdOf(kVendor.Read()), kVendor.Write()),
            tuple(-2, -2, -2));
  sim::MwicReader().port = 2;
  EXPECT_EQ(tuple(IdOf(kVendor.Identify()), IdOf(kVendor.Read()), kVendor.Write()),
            tuple(-1, -1, -1));
}

TEST_F(Sle, ARequestThatCannotBeWrittenLeavesTheCardAlone) {
  const Keys opening = {{"iOpert", "1"}};
  for (const auto& [changes, id] :
       std::vector<tuple<Keys, int>>{{{{"HeadID", "141"}}, -6},
                                     {{{"iOpert", "0"}}, -9999},
                                     {{{"iOpert", "5"}}, -9999},
                                     {{{"P1", "300"}}, -5},
                                     {{{"P2", "-1"}}, -5},
                                     {{{"P3", "10000"}}, -5},
                                     {{{"P4", "-1"}}, -5},
                                     {{{"LastBuyQty", "-1"}}, -5},
                                     {{{"LastBuyQty", "2684355"}}, -5},
                                     {{{"TotalDosage", "62500"}}, -5},
                                     {{{"TotalDosage", "-1"}}, -5},
                                     {{{"TotalDosage", "1e300"}}, -1000},
                                     {{{"Met_Const", "0"}}, -5}}) {
    EXPECT_EQ(kVendor.Write({Merged(changes, opening)}), id) << changes.begin()->first;
  }
  // The first two cut to 1.
  for (const Keys& changes : std::vector<Keys>{{{"P1", "4294967297"}},
                                               {{"Met_Const", "4294967297"}},
                                               WithTariff({{"Price1", "-1.5"}})}) {
    EXPECT_EQ(kVendor.Write({Merged(changes, opening)}), -1000) << changes.begin()->first;
  }
  // Hexadecimal letters would go on the card, and ReadCard_ID could not read it.
  for (const auto& [changes, id] :
       std::vector<tuple<Keys, int>>{{{{"SysCode", "12345"}}, -5},
                                     // It would read as 0030.
                                     {{{"SysCode", "300"}}, -5},
                                     {{{"SysCode", "x"}}, -5},
                                     {{{"SysCode", "AB"}}, -1000},
                                     {{{"CardID", ""}}, -1000},
                                     {{{"CardID", "AB56-0012345678"}}, -1000},
                                     {{{"CardID", "0056-00ABCDEF12"}}, -1000},
                                     {{{"CardID", "001-0000012345"}}, -5},
                                     {{{"CardID", "0056-0112345678"}}, -5},
                                     {{{"CardID", "0056-00123456789"}}, -5}}) {
    EXPECT_EQ(kVendor.With(changes).Write({opening}), id) << changes.begin()->second;
  }
  EXPECT_EQ(IdOf(kVendor.Read({{{"Met_Const", "4294967297"}}})), -1000);
  EXPECT_EQ(kVendor.Write({opening, opening}), -1000);
  EXPECT_EQ(IdOf(kVendor.Read({{{"HeadID", "141"}}})), -6);
  for (const char* key : {"SecurityCode=7382", "ScrambleConstant=1020408G"}) {
    SaveKeys(std::string("[Cardix]\n") + key);
    EXPECT_EQ(kVendor.Write({opening}), -1);
  }
  // Nor does a key that the file does not hold take a value of its own, nor one of two copies.
  for (const auto& [key, other] :
       {std::pair{"SecurityCode", "010203"}, {"ScrambleConstant", "10204080"}}) {
    for (const auto& [how, file] : WaysToRefuse("Cardix", key, other)) {
      SaveKeyFile(file);
      EXPECT_EQ(kVendor.Write({opening}), -1) << key << ' ' << how;
    }
  }
  EXPECT_EQ(Faults().steps, Lines{});
  EXPECT_EQ(std::tuple(card.memory, card.tries_left, card.wrong_codes), std::tuple(before, 3, 0));
  SaveKeys();
  EXPECT_EQ(kVendor.Write({opening}), 1);
}

TEST_F(Sle, ARefusedCodeIsPresentedOnce) {
  card.code = {1, 2, 3};
  EXPECT_EQ(kVendor.Write({{{"iOpert", "1"}}}), -3);
  EXPECT_EQ(kVendor.Write(), -3);
  EXPECT_EQ(card.wrong_codes, 2);
  EXPECT_EQ(card.memory, before);

  SaveKeys("[Cardix]\nSecurityCode=010203\n");
  EXPECT_EQ(kVendor.Write(), 1);
}

TEST_F(Sle, NoFailedStepIsReportedAsAWrite) {
  for (const auto& [fault, step, id] :
       {tuple(Fault::kReplyLost, 0, -2), tuple(Fault::kReplyLost, 1, -1),
        tuple(Fault::kReplyLost, 2, -3), tuple(Fault::kReplyLost, 3, -3),
        tuple(Fault::kReplyLost, 4, -1), tuple(Fault::kWriteIgnored, 4, -1),
        tuple(Fault::kReplyLost, 5, -1)}) {
    card.memory = before;
    Faults().Inject(fault, step);
    EXPECT_EQ(kVendor.Write({{{"iOpert", "1"}}}), id) << step;
    EXPECT_EQ(card.memory == before, step < 3) << step;
  }
}

}  // namespace
}  // namespace vorn::test
