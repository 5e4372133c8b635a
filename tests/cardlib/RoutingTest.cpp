// Every meter type on its way to its medium and format, or to another maker's library.
#include <set>
#include <type_traits>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/cards/formats/Formats.h"
#include "simulator/cards/S50.h"
#include "simulator/cards/T5557.h"
#include "simulator/meters/InfraredMeter.h"
#include "tests/cardlib/Fixture.h"
#include "tests/cardlib/OutsideRecords.h"

namespace vorn::test {
namespace {

using namespace cardlib;
using enum CardKind;
using sim::Outside;

// The same name that the 132 and 133 row of kOutsideRoutes makes when its library and read are
// joined by a dot; the two must stay alike.
constexpr char kQbRead[] = "QBQuenEMeter.ReadUserCard";

struct OwnRoute {
  std::vector<int32_t> types;
  CardKind medium;
  decltype(MeterType::format) format;
};

// Record is deduced from both pointers at once, so a row that pairs the reader of one record type
// with the writer of another does not compile.
template <class Record>
Format<Record> Of(void (*read)(TUserCard&, int32_t, Record&),
                  void (*write)(TUserCard&, int32_t, const Record&)) {
  return {read, write};
}

// Written out by hand, so that a changed row in the library shows up as a mismatch. A number below
// 400 that is in neither this table nor kOutsideRoutes is expected to be refused by
// EveryOtherNumberIsRefused, so a new type needs a row in one of them.
const OwnRoute kOwnRoutes[] = {
    {{101, 111}, kAt24c02, Of(ReadE101, WriteE101)},
    {{102}, kSle4442, Of(ReadE102, WriteE102)},
    {{103, 104, 105, 113, 114}, kSle4442, Of(ReadE103, WriteE103)},
    {{120, 121}, kInfraredShort, Of(ReadE120, WriteE120)},
    {{122, 127}, kT5557, Of(ReadE122, WriteE122)},
    {{123, 124}, kT5557, Of(ReadE123, WriteE123)},
    {{128, 129}, kT5557, Of(ReadE128, WriteE128)},
    {{130, 131}, kS50, Of(ReadE130, WriteE130)},
    {{203, 204, 205, 206, 207, 208, 209}, kSle4442, Of(ReadW203, WriteW203)},
    {{211}, kInfraredLong, Of(ReadW211, WriteW211)},
    {{213}, kT5557, Of(ReadW213, WriteW213)},
    {{214}, kT5557, Of(ReadW214, WriteW214)},
    {{215}, kT5557, Of(ReadW215, WriteW215)},
    {{216, 217}, kT5557, Of(ReadW216, WriteW216)},
    {{218}, kT5557, Of(ReadW218, WriteW218)},
    {{219, 237, 238}, kS50, Of(ReadW219, WriteW219)},
    {{301, 302, 303}, kAt24c02, Of(ReadO301, WriteO301)},
    {{311, 312, 313}, kSle4442, Of(ReadO311, WriteO311)},
    {{320}, kInfraredLong, Of(ReadO320, WriteO320)},
};

struct OutsideRoute {
  std::vector<int32_t> types;
  // Empty where FindMeterType names no medium for the type; ReadHeader must then answer -6.
  std::optional<CardKind> header_medium;
  std::string library, read, write;
};

const OutsideRoute kOutsideRoutes[] = {
    {{132, 133}, kS50, "QBQuenEMeter", "ReadUserCard", "MakeUserCard"},
    {{134, 135}, kInfraredLong, "InfraStepMeter", "Read_Infra_Elec", "Write_Infra_Elec"},
    {{170}, {}, "YHMeter", "Read_Card", "Write_Card"},
    {{171, 172}, {}, "YHMeterInterFace", "YH_Read_Elc_Card", "YH_Write_Card"},
    {{175, 224}, {}, "Project_dll", "OPEN_COMMPORT", "BUY_COMMPORT"},
    {{221}, kWireless, "WireLess_Meter", "ReadLessUserCard", "WriteLessUserCard"},
    {{222, 236}, kS50, "TimeCtrlInterFace", "Read_TimeCtrl_Water", "Write_TimeCtrl_Water"},
    {{230}, {}, "JD4442_InterFace", "JD_Read4442_Card", "JD_Write4442_Card"},
    {{234}, kInfraredLong, "InfraStepMeter", "Read_Infra_Water", "Write_Infra_Water"},
    {{235}, kWireless, "WriteLessStepMeter", "Read_Less_Step_Water", "Write_Less_STEP_Water"},
    {{250, 251}, {}, "HY_InterFace", "HY_Read_W_Card", "HY_Write_W_Card"},
};

// Calls `visit` with a good record of the family that the type's hundreds digit names.
template <class Visit>
void WithRecord(int32_t type, Visit visit) {
  SCOPED_TRACE(type);
  // The three branches pass different record types, and all are compiled for any visitor, so
  // `visit` has to be generic. Types 175 and 224 share a row, yet the first arrives as a TEData
  // and the second as a TWData.
  if (type < 200) return visit(With(Electric(type), &TEData::Price0, 1));
  if (type < 300) return visit(With(With(Water(type), &TWData::Amount, 12), &TWData::Price0, 1));
  visit(Third(type));
}

template <class Record>
int32_t ComposeOnly(const Record& rec) {
  // The pointer argument serves only as a type tag; its value is never looked at. With a TWData
  // record, as(none.electric) gives null and as(none.water[0]) gives &rec, so one call serves all
  // three families.
  const auto as = [&rec]<class Wanted>(const Wanted*) -> const Wanted* {
    if constexpr (std::is_same_v<Wanted, Record>) return &rec;
    return nullptr;
  };
  const RecordList none;
  CardImage image{};
  // Only the result code matters here: the image is scratch space, handed over for both buffers
  // and then dropped.
  return SetCardData(as(none.electric), as(none.water[0]), {}, {}, {}, as(none.third[0]), {}, {},
                     {}, {}, {}, image.data(), image.data());
}

int32_t HeaderResult(int32_t type) { return std::get<0>(ReadHeader(type)); }

class Routing : public CardLibrary {
 protected:
  void SetUp() override { UseReader(5); }

  // A blank card or meter of this medium, and nothing else.
  static void Present(CardKind medium) {
    // The slot and the meter outlive a single round of the loops, so both are cleared before the
    // new medium is set up.
    sim::Slot().Pull();
    sim::InfraredMeter() = {};
    if (medium != kInfraredShort && medium != kInfraredLong) {
      sim::InfraredMeter().key_pressed_after.reset();
    }
    // An infrared medium matches none of these four, which leaves the slot empty.
    if (medium == kAt24c02) sim::Slot().Insert<sim::At24c02>();
    if (medium == kSle4442) sim::Slot().Insert<sim::Sle4442>();
    if (medium == kT5557) sim::Slot().Insert<sim::T5557>();
    if (medium == kS50) sim::Slot().Insert<sim::S50>();
    // A meter is written over the image that the library last read from one.
    StartLibrary();
  }
};

TEST_F(Routing, OurOwnTypesOpenAnAccountOnTheirMediumInTheirFormat) {
  for (const OwnRoute& route : kOwnRoutes) {
    for (const int32_t type : route.types) {
      WithRecord(type, [&]<class Record>(const Record& rec) {
        const auto format = FindMeterType(type).FormatFor<Record>();
        // Compares the function pointers themselves, so a type moved to another format fails even
        // if that format could write the same card.
        EXPECT_EQ(format.read, std::get<Format<Record>>(route.format).read);
        EXPECT_EQ(format.write, std::get<Format<Record>>(route.format).write);

        Present(route.medium);
        // For S50 types composing alone answers -1, although the Write below succeeds on the same
        // record.
        EXPECT_EQ(ComposeOnly(rec), route.medium == kS50 ? -1 : 0);
        EXPECT_EQ(Write(rec), 0);
        if (route.medium == kInfraredShort || route.medium == kInfraredLong) {
          EXPECT_EQ(sim::InfraredMeter().length, route.medium == kInfraredShort ? 64U : 256U);
        }
        EXPECT_EQ(TakeCalls(), Calls{});
        // Type 218 has the area code in the card type's place as well.
        EXPECT_EQ(ReadHeader(type), HeaderAnswer(0, 0x12, type == 218 ? 0x12 : 1, 0x1234));
        // Reading a header may itself call another maker's library, as the S50 test below shows.
        // Such calls are dropped here, or the next type's check for no calls would count them.
        TakeCalls();
      });
    }
  }
}

TEST_F(Routing, OtherMakersTypesGoToTheirLibrariesAndNeverToOurReader) {
  for (const OutsideRoute& route : kOutsideRoutes) {
    for (const int32_t type : route.types) {
      // Taken by value, because Read fills in the record that it is given.
      WithRecord(type, [&](auto rec) {
        EXPECT_EQ(ComposeOnly(rec), -1);
        EXPECT_EQ(TakeCalls(), Calls{});
        EXPECT_NE(Read(rec), 0);
        // Guards the back() below, and shows that a read makes exactly one outside call.
        ASSERT_EQ(Outside().calls.size(), 1U);
        EXPECT_EQ(Outside().calls.back().function, route.library + '.' + route.read);
        EXPECT_NE(Write(rec), 0);
        EXPECT_EQ(Outside().calls.back().function, route.library + '.' + route.write);
        TakeCalls();

        EXPECT_EQ(FindMeterType(type).medium, route.header_medium);
        if (!route.header_medium) {
          EXPECT_EQ(HeaderResult(type), -6);
        }
      });
    }
  }
  EXPECT_EQ(sim::Faults().steps, Calls{});
}

TEST_F(Routing, EveryOtherNumberIsRefused) {
  std::set<int32_t> known;
  for (const OwnRoute& route : kOwnRoutes) known.insert(route.types.begin(), route.types.end());
  for (const OutsideRoute& route : kOutsideRoutes) {
    known.insert(route.types.begin(), route.types.end());
  }
  // Unlike WithRecord, this tries all three record families with each number, whatever its
  // hundreds digit. Type 201 expects -60 from both water calls, type 50 expects -61; a
  // third-family write gives -28 for 305 but -60 for 300 and 310.
  for (int32_t type = 1; type < 400; ++type) {
    if (known.contains(type)) continue;
    SCOPED_TRACE(type);
    const bool retired = type == 201 || type == 202;
    TEData electric = With(Electric(type), &TEData::OperMode, VORN_SALE);
    TWData water = With(Water(type), &TWData::WriteHeader, 0);
    TOData third = Third(type);
    Present(type == 125 ? kT5557 : kAt24c02);
    EXPECT_EQ(std::tuple(Read(electric), Read(water), Read(third)),
              std::tuple(-11, retired ? -60 : -61, -61));
    // A third-family record of these numbers brings the header, for which there is no layout.
    EXPECT_EQ(std::tuple(Write(electric), Write(water), Write(third)),
              std::tuple(-32, retired ? -60 : -61, type > 300 && type != 310 ? -28 : -60));
    Present(kT5557);
    // Types 125 and 126 are refused for records above, yet their header can still be read from a
    // T5557 card.
    EXPECT_EQ(HeaderResult(type), type == 125 || type == 126 ? 0 : -6);
  }
  EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(Routing, AnS50HeaderIsOurOwnToReadUnlessQbQuenEMeterKnowsTheCard) {
  Present(kS50);
  ASSERT_EQ(Write(With(Electric(130), &TEData::Price0, 1)), 0);
  for (const int32_t answer : {0, -11, 1, -1, -2, -3}) {
    SCOPED_TRACE(answer);
    // The script fills in the fields even when the answer is a failure, so a header taken wrongly
    // from a failed call would show. In the number 0x02'0100000007 the byte above the low five is
    // card type 2, and the rest is the user number. An answer of -11 counts as success and is
    // reported as 0.
    ScriptFill(kQbRead, {{2, uint16_t{600}}, {8, int64_t{0x02'0100000007}}}, 0, answer);
    const HeaderAnswer expected =
        answer == 0 || answer == -11 ? HeaderAnswer{0, 600, 2, 0x0100000007} : kOurHeader;
    EXPECT_EQ(ReadHeader(132), expected);

    HeaderAnswer old;
    // These names refer into `old`, so the call below fills it in place and it can be compared
    // whole.
    auto& [result, area_code, card_type, user_no] = old;
    int32_t pending = 9;
    result = Read_Old_Card(kPort, &pending, &card_type, &user_no, &area_code, 1);
    EXPECT_EQ(old, expected);
    EXPECT_EQ(pending, 0);
  }
}

TEST_F(Routing, AnOldWirelessCardIsReadWhateverModeTheSettingsName) {
  UseReader(6, "[系统参数]\n读卡模式=1\n");
  ScriptFill("WireLess_Meter.ReadLessUserCard", {{0, uint16_t{600}}, {8, int64_t{77}}});
  // The four outputs start at values other than those expected, so the call must set each of them.
  // The scripted 77 has nothing above its low five bytes, and the card type still comes back as 1.
  int32_t pending = 9;
  int32_t card_type = 0;
  int64_t user_no = 0;
  int32_t area_code = 0;
  EXPECT_EQ(Read_Old_Card(kPort, &pending, &card_type, &user_no, &area_code, 2), 0);
  EXPECT_EQ(std::tuple(pending, card_type, user_no, area_code), std::tuple(0, 1, 77, 600));
}

}  // namespace
}  // namespace vorn::test
