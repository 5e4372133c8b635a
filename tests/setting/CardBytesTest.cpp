// The bytes of every setting card, for every meter type, as they arrive on the card or the meter.
#include <functional>
#include <set>
#include <sstream>
#include <vector>

#include "cardlib/cards/MeterTypes.h"
#include "cardlib/reader/Passwords.h"
#include "tests/setting/Bench.h"

namespace vorn::test {
namespace {

using enum Medium;

// The area codes that a card takes: 1 to 255, 1 to 65535, 0 to 65535, or it carries none.
enum Area { kByte, kWord, kWordOrZero, kNone };

// One expectation shared by several meter types: after the call, the whole medium must hold what
// it held before, changed by `bytes` alone.
struct Row {
  std::vector<int32_t> types;
  Medium medium;
  Area area;
  // "8+16" is a range that gets written, with zeros but for the bytes given as "16:4641".
  std::string bytes;
};

using Call = std::function<int32_t(int32_t type, int32_t area)>;

// Takes the contents before the call and applies the words from left to right, so a range has to
// come before the bytes that are set inside it. "8+16 8:3412 16:4641C1A5" clears bytes 8 to 23,
// then puts 34 12 at 8 and 46 41 C1 A5 at 16. The rest keeps what Insert left there.
Bytes Expected(Bytes card, const Row& row) {
  std::istringstream words(row.bytes);
  size_t at = 0;
  char sign = 0;
  // Reading a number stops at the first character that is no digit, which leaves '+' or ':' for
  // `sign`. Offsets and lengths are decimal, while the bytes after a colon are hex.
  for (std::string rest; words >> at >> sign >> rest;) {
    CopyBytes(sign == '+' ? Bytes(std::stoul(rest)) : Hex(rest), card, at);
  }
  // Rows give the plain bytes, so scrambling has to come after all the words are applied. It
  // starts at byte 32: of "30:B46C25112848134759", the B4 6C stays plain and the rest is
  // scrambled. The key material depends on kUid, the same number that Insert gives the card.
  if (row.medium == kScrambledS50) {
    cardlib::ScrambleS50Block(Slice(card, 32, 48), kUid, cardlib::CardKeys::Load());
  }
  return card;
}

class SettingCards : public Bench {
 protected:
  // Runs the call for each type of each row on a newly inserted medium. The types collect in
  // `served_` over several calls of this method, until ExpectOthersRefused uses and clears them.
  void ExpectCards(const Call& call, const std::vector<Row>& rows) {
    for (const Row& row : rows) {
      for (const int32_t type : row.types) {
        SCOPED_TRACE(testing::Message() << "type " << type << ": " << row.bytes);
        served_.insert(type);
        Insert(row.medium);
        // This has to be taken before any call, since the expectation builds on the soiled
        // contents. A byte written outside the row's ranges then differs from EE and fails the
        // comparison.
        const Bytes expected = Expected(Held(), row);
        ExpectAreaRefused(call, type, row.area);
        // The two bytes of 0x1234 differ, so their order shows: many rows hold 3412, the S50 rows
        // 1234. A kNone type gets 0x1234 as well, and its row shows that the value leaves no trace
        // on the card.
        EXPECT_EQ(call(type, row.area == kByte ? 0x12 : 0x1234), 0);
        EXPECT_EQ(Dump(Held()), Dump(expected));
      }
    }
  }

  // The types that have had no row, apart from those that other tests cover. The writers name the
  // types of a family that get a card where not all of them do; such a type without a row is
  // named in `left_out`, so that a new type of the family cannot be refused its card unseen.
  void ExpectOthersRefused(const Call& call, int32_t code, std::set<int32_t> elsewhere = {},
                           std::set<int32_t> left_out = {}) {
    // Every type from -1 to 399 without a row must be refused with `code`. The two sets work
    // differently: a type in `elsewhere` is skipped altogether, while one in `left_out` is still
    // called and must be refused, and is merely excused from the family check.
    std::set<cardlib::Family> families;
    for (const int32_t type : served_) families.insert(cardlib::FindMeterType(type).family);
    // Types that belong to no known family share this value. If it stayed in the set, one served
    // type of that kind would make every unknown number look like a forgotten row.
    families.erase(cardlib::Family::kUnknown);
    // The calls that succeeded have left their steps in the record, and ExpectNothingTouched wants
    // it empty.
    sim::Faults().steps.clear();
    for (int32_t type = -1; type < 400; ++type) {
      if (served_.contains(type) || elsewhere.contains(type)) continue;
      EXPECT_EQ(call(type, 0x12), code) << type;
      EXPECT_TRUE(!families.contains(cardlib::FindMeterType(type).family) ||
                  left_out.contains(type))
          << "type " << type << " is of a family that takes this card, but has no row";
    }
    // One check after the loop is enough, because steps pile up: a single refused call that
    // reached the reader or showed something makes it fail.
    ExpectNothingTouched();
    // A test may go on with another function, whose types must not be mixed with these.
    // PurchaseAndHoardingLimit does so.
    served_.clear();
  }

 private:
  // Tries the nearest values outside the range on both sides: 0 and 256 for kByte, 0 and 65536 for
  // kWord, -1 and 65536 for kWordOrZero. Refusal must come before any exchange with the reader.
  // The record is cleared first, as earlier rows have filled it.
  static void ExpectAreaRefused(const Call& call, int32_t type, Area area) {
    if (area == kNone) return;
    sim::Faults().steps.clear();
    EXPECT_EQ(call(type, area == kWordOrZero ? -1 : 0), -103);
    EXPECT_EQ(call(type, area == kByte ? 256 : 65536), -103);
    ExpectNothingTouched();
  }

  // The types that have had a row since the last ExpectOthersRefused.
  std::set<int32_t> served_;
};

TEST_F(SettingCards, MeterReading) {
  const Call call = [](int type, int area) { return Writecard_CBData(kPort, type, area); };
  // The area shows at a different place for each kind of card. Type 101 holds 12 in byte 7, type
  // 102 holds 34 12 in bytes 0 and 1, and type 130 holds 12 34 in bytes 4 and 5.
  ExpectCards(
      call,
      {
          {{101}, kAt24c02, kByte, "0+64 142+2 0:2233445566770012 32:5A 142:A5"},
          {{102}, kAt24c02, kWord, "0+64 0:3412223344556677"},
          {{103, 104, 105, 113, 114}, kAt24c02, kNone, "28+48 28:55AA"},
          {{120}, kKeyPress, kNone, "0+64 0:41C3"},
          {{121}, kKeyPress, kNone, "0+64 0:43C3"},
          {{130}, kS50, kWordOrZero, "0+32 0:41CE00001234 12:01FEBB41 30:AB01"},
          {{131}, kS50, kWordOrZero, "0+32 0:43CE00001234 12:01FEB883 30:AB01"},
          {{203, 204, 205, 206, 207, 208, 209, 311, 312, 313}, kAt24c02, kNone, "0+64 60:55AA"},
          {{211, 320}, kKeyPress, kNone, "0+64 0:4185"},
          {{219, 238}, kS50, kWordOrZero, "0+32 2:FACE1234 12:01FE7E7D 30:AB01"},
          {{237}, kS50, kWordOrZero, "0+32 2:F8CE1234 12:01FE87BA 30:AB01"},
          {{301, 302, 303}, kAt24c02, kByte, "0+80 64:1200A1A2A3A4A5A64018"},
      });
  // Type 111 is refused with a code of its own, so it is checked here and kept out of the sweep
  // below, which expects -101 throughout.
  EXPECT_EQ(call(111, 1), -100);
  ExpectOthersRefused(call, -101, {111, 134, 135, 221, 234});
}

TEST_F(SettingCards, Check) {
  // The returned callable outlives this lambda's parameter, so it has to capture `check_mode` by
  // value. The same holds for the other makers of calls below.
  const auto mode = [](int check_mode) -> Call {
    return [=](int type, int area) { return Writecard_Check(kPort, type, area, check_mode); };
  };
  ExpectCards(
      mode(0),
      {
          {{101, 111}, kAt24c02, kByte, "0+8 32+1 64+1 0:2233445566770012 32:5A 64:A5"},
          {{102}, kSle4442, kWord, "4+16 4:46FF00003412223344556677A5"},
          {{103, 113}, kSle4442, kWord, "8+16 8:3412 16:4641C1A5"},
          {{104, 114}, kSle4442, kWord, "8+16 8:3412 16:4643C1A5"},
          {{105}, kSle4442, kWord, "8+16 8:3412 16:4642C1A5"},
          {{120}, kKeyPress, kWord, "0+64 0:41C9A53412"},
          {{121}, kKeyPress, kWord, "0+64 0:43C9A53412"},
          {{122}, kT5557, kWord, "0+24 0:3412000046C1A5"},
          {{123}, kT5557, kByte, "0+24 0:12000005C9A50005"},
          {{124}, kT5557, kByte, "0+24 0:12000005A9A50006"},
          {{125}, kT5557, kByte, "0+24 0:12000005C7A5 23:7A"},
          {{126}, kT5557, kByte, "0+24 0:12000005E7A5 23:7B"},
          {{127}, kT5557, kWord, "0+24 0:3412000041C1A5"},
          {{128}, kT5557, kByte, "0+24 0:12000005C7A5007A"},
          {{129}, kT5557, kByte, "0+24 0:12000005E7A5007B"},
          {{130}, kS50, kWordOrZero, "0+32 0:41CB00001234 12:01FEB74400FFFF250114 30:BC23"},
          {{131}, kS50, kWordOrZero, "0+32 0:43CB00001234 12:01FEB48600FFFF250114 30:BC23"},
          {{203, 206, 207, 208, 209, 311, 312, 313}, kSle4442, kWord, "8+24 8:3412 29:FA87FF"},
          {{204, 205}, kSle4442, kWord, "8+24 8:3412 29:F587FF"},
          {{211, 320}, kKeyPress, kWord, "0+64 0:4187003412"},
          {{214}, kT5557, kByte, "0+24 0:1200000583A5000D"},
          {{215, 216}, kT5557, kByte, "0+24 0:1200000587A5 23:78"},
          {{217}, kT5557, kByte, "0+24 0:1200000577A5 23:FF"},
          {{219, 238}, kS50, kWordOrZero, "0+32 2:FA871234 12:01FE052000FFFF250114 30:BC23"},
          {{237}, kS50, kWordOrZero, "0+32 2:F8871234 12:01FEFCE700FFFF250114 30:BC23"},
      });
  // Where mode 0 wrote A5, mode 1 writes a value that depends on the type: 5A for 101 and 102, 00
  // for 103 and 120, FF for 122 and 123.
  ExpectCards(mode(1), {
                           {{101}, kAt24c02, kByte, "0+8 32+1 64+1 0:2233445566770012 32:5A 64:5A"},
                           {{102}, kSle4442, kWord, "4+16 4:46FF000034122233445566775A"},
                           {{103}, kSle4442, kWord, "8+16 8:3412 16:4641C1"},
                           {{120}, kKeyPress, kWord, "0+64 0:41C9003412"},
                           {{122}, kT5557, kWord, "0+24 0:3412000046C1FF"},
                           {{123}, kT5557, kByte, "0+24 0:12000005C9FF0005"},
                       });
  // Mode 2 puts 3C in that place for 103, 120, 122 and 128. Type 211 gives the same bytes as in
  // mode 0, so the mode has no effect on it here.
  ExpectCards(mode(2), {
                           {{103}, kSle4442, kWord, "8+16 8:3412 16:4641C13C"},
                           {{120}, kKeyPress, kWord, "0+64 0:41C93C3412"},
                           {{122}, kT5557, kWord, "0+24 0:3412000046C13C"},
                           {{128}, kT5557, kByte, "0+24 0:12000005C73C001C"},
                           {{211}, kKeyPress, kWord, "0+64 0:4187003412"},
                       });
  // A mode beyond those above is not refused. Type 123 then writes 00, and type 203 writes what it
  // does in mode 0.
  ExpectCards(mode(7), {
                           {{123}, kT5557, kByte, "0+24 0:12000005C9000005"},
                           {{203}, kSle4442, kWord, "8+24 8:3412 29:FA87FF"},
                       });
  // These three have their own refusal code, so they are also listed in `elsewhere` below.
  for (const int type : {301, 302, 303}) EXPECT_EQ(mode(0)(type, 1), -109);
  ExpectOthersRefused(mode(0), -110,
                      {132, 133, 134, 135, 170, 171, 222, 230, 234, 235, 236, 301, 302, 303});
}

TEST_F(SettingCards, Clear) {
  const auto clear = [](int times, int variant) -> Call {
    return
        [=](int type, int area) { return Writecard_Clear(kPort, type, area, times, variant, 0); };
  };
  // Some types hold the count as a complement in one byte, and not all the same one. For a count
  // of 3, type 203 holds 256 - 3 = FD, while types 126 and 311 hold 255 - 3 = FC. The S50 rows
  // hold it plainly as 0003.
  ExpectCards(
      clear(3, 1),
      {
          {{101}, kAt24c02, kByte, "0+8 32+1 158+1 0:3344556677882F12 32:5A 158:A5"},
          {{102}, kSle4442, kWord, "4+16 4:46A50000341211223344556600002F"},
          {{103, 113}, kSle4442, kWord, "8+16 8:3412 16:4641C82F"},
          {{104, 114}, kSle4442, kWord, "8+16 8:3412 16:4643C82F"},
          {{105}, kSle4442, kWord, "8+16 8:3412 16:4642C82F"},
          {{111}, kAt24c02, kByte, "0+8 32+1 0:1122334455662F12 32:5A"},
          {{120}, kKeyPress, kWord, "0+64 0:41C82F3412"},
          {{121}, kKeyPress, kWord, "0+64 0:43C82F3412"},
          {{122}, kT5557, kWord, "0+24 0:3412000046CB01"},
          {{123}, kT5557, kByte, "0+24 0:12000005C82F000A"},
          {{124}, kT5557, kByte, "0+24 0:12000005A82F0009"},
          {{125}, kT5557, kByte, "0+24 0:12000005C600FC 23:1D"},
          {{126}, kT5557, kByte, "0+24 0:12000005E600FC 23:1C"},
          {{127}, kT5557, kWord, "0+24 0:3412000041CB01"},
          {{128}, kT5557, kByte, "0+24 0:12000005C655FC48"},
          {{129}, kT5557, kByte, "0+24 0:12000005E655FC49"},
          {{130}, kS50, kWordOrZero, "0+32 0:41C800001234 12:01FEB287550003250114 30:EE99"},
          {{131}, kS50, kWordOrZero, "0+32 0:43C800001234 12:01FEB145550003250114 30:EE99"},
          {{203, 206, 207, 208, 209}, kSle4442, kWord, "8+24 8:3412 29:FA86FD"},
          {{204, 205}, kSle4442, kWord, "8+24 8:3412 29:F586FD"},
          {{211, 320}, kKeyPress, kWord, "0+64 0:4186FD3412"},
          {{214}, kT5557, kByte, "0+24 0:12000005862F0003"},
          {{215, 216}, kT5557, kByte, "0+24 0:120000058655FC 23:4A"},
          {{217}, kT5557, kByte, "0+24 0:120000057655FC 23:CD"},
          {{219, 238}, kS50, kWordOrZero, "0+32 2:FA861234 12:01FE01DC550003250114 30:EE99"},
          {{237}, kS50, kWordOrZero, "0+32 2:F8861234 12:01FEF81B550003250114 30:EE99"},
          {{301, 302, 303}, kAt24c02, kNone, "64+10 1024+3 66:B1B2B3B4B5B6B7B8 1025:A5FC"},
          {{311, 312, 313}, kSle4442, kWord, "8+24 8:3412 29:FA86FC"},
      });
  // A count of 200 keeps the two complements apart: 256 - 200 = 38 in hex for type 203, 255 - 200
  // = 37 for types 126, 129 and 311. The variant shows as well: type 123 now has 6A where variant
  // 1 gave 2F.
  ExpectCards(clear(200, 2), {
                                 {{123}, kT5557, kByte, "0+24 0:12000005C86A0007"},
                                 {{126}, kT5557, kByte, "0+24 0:12000005E60037 23:8B"},
                                 {{129}, kT5557, kByte, "0+24 0:12000005D655375F"},
                                 {{203}, kSle4442, kWord, "8+24 8:3412 29:FA8638"},
                                 {{311}, kSle4442, kWord, "8+24 8:3412 29:FA8637"},
                             });
  ExpectOthersRefused(clear(3, 1), -111,
                      {132, 133, 134, 135, 170, 171, 221, 222, 230, 234, 235, 236});
}

TEST_F(SettingCards, DateAndTime) {
  const auto date = [](const char* text) -> Call {
    return [=](int type, int area) { return Writecard_ModifyDate(kPort, type, area, text); };
  };
  // The tags hold the digits as they read, with the week after the day: 25 11 28 48 13 47 59,
  // where 48 is the ISO week. Type 203 packs the same moment as 19 B2 81 34 70: the year 25 in
  // binary, the month as the single digit B, then 28, 13 and 47, without the seconds.
  const Call call = date("2025-11-28 13:47:59");
  ExpectCards(
      call,
      {
          {{125, 128}, kT5557, kByte, "0+24 0:12000005C88825112848134759 23:37"},
          {{126, 129}, kT5557, kByte, "0+24 0:12000005E88825112848134759 23:36"},
          {{130},
           kS50,
           kWordOrZero,
           "0+128 0:41CA00001234 12:01FEB5C58003E8241216 30:B46C251128134759F082"},
          {{131},
           kS50,
           kWordOrZero,
           "0+128 0:43CA00001234 12:01FEB6078003E8241216 30:B46C251128134759F082"},
          {{203, 206, 207, 208, 209}, kSle4442, kWord, "8+33 8:3412 29:FA818019B2813470000007"},
          {{204}, kSle4442, kWord, "8+33 8:3412 29:F5818019B2813470000007"},
          {{211, 320}, kLongForm, kWord, "0+64 0:4188803412 16:19B2813470000007"},
          {{215, 216}, kT5557, kByte, "0+24 0:12000005888025112848134759 23:15"},
          {{217}, kT5557, kByte, "0+24 0:12000005788025112848134759 23:92"},
          {{219, 238},
           kScrambledS50,
           kWordOrZero,
           "0+80 2:FA881234 12:01FE35348003E8241216 30:B46C25112848134759 78:7EE1"},
          {{237},
           kScrambledS50,
           kWordOrZero,
           "0+80 2:F8881234 12:01FECCF38003E8241216 30:B46C25112848134759 78:7EE1"},
          {{301, 302, 303},
           kAt24c02,
           kByte,
           "64+10 1024+8 64:120EA1A2A3A4A5A61218 1024:19B28134 1031:FC"},
          {{311, 312, 313}, kSle4442, kWord, "8+33 8:3412 29:FA818019B281347007"},
      });
  // The water meters of type 205 take no date card.
  ExpectOthersRefused(call, -120, {134, 135, 222, 230, 234, 235, 236}, {205});

  // In the user's own format, and in weeks that belong to another year.
  ExpectCards(date("2024/12/30 8:30:15"),
              {
                  {{215}, kT5557, kByte, "0+24 0:12000005888024123001083015 23:3C"},
              });
  // A date without a time is accepted, and the bytes for the time stay zero. The third of January
  // 2027 is a Sunday and still in ISO week 53 of 2026, hence 27 01 03 53. In the call before, the
  // thirtieth of December 2024 is already in week 1 of 2025, hence 24 12 30 01.
  ExpectCards(date("2027-01-03"), {
                                      {{215}, kT5557, kByte, "0+24 0:12000005888027010353 23:8E"},
                                  });
}

TEST_F(SettingCards, Limits) {
  // The 8800 is the same in every call, and the two levels vary. Each of the three numbers needs
  // two bytes in the first table, which makes the byte order visible.
  const auto limits = [](int level1, int level2) -> Call {
    return [=](int type, int area) {
      return Writecard_ModifyFhBj(kPort, type, area, 8800, level1, level2, 0);
    };
  };
  // Type 103 holds the numbers low byte first: 1234 as D2 04, 567 as 37 02, 8800 as 60 22. Type
  // 123 has them high byte first, as 04 D2, 02 37 and 22 60. Types 101 and 102 carry just 567 and
  // 8800. In type 209 the two levels are shifted by half a byte: 0D 20 43 70 2D contains D204 and
  // 3702.
  ExpectCards(
      limits(1234, 567),
      {
          {{101, 111}, kAt24c02, kByte, "0+12 32+1 64+1 0:223344556677001237026022 32:5A 64:AA"},
          {{102}, kSle4442, kWord, "4+17 4:46FF00003412223344556677AA37026022"},
          {{103, 113}, kSle4442, kWord, "8+16 32+8 8:3412 16:4641C207 32:D204370260220008"},
          {{104, 114}, kSle4442, kWord, "8+16 32+8 8:3412 16:4643C207 32:D204370260220008"},
          {{105}, kSle4442, kWord, "8+16 32+8 8:3412 16:4642C207 32:D204370260220008"},
          {{120}, kLongForm, kWord, "0+64 0:41CA073412 16:D204370260220008"},
          {{121}, kLongForm, kWord, "0+64 0:43CA073412 16:D204370260220008"},
          {{122}, kT5557, kWord, "0+24 4:46C000003412D2040037026022"},
          {{123}, kT5557, kByte, "0+24 0:12000005CA07000E 15:2D04D2023722600038"},
          {{124}, kT5557, kByte, "0+24 0:12000005AA07000D 15:2D04D2023722600038"},
          {{127}, kT5557, kWord, "0+24 4:41C000003412D2040037026022"},
          {{209}, kSle4442, kWord, "8+35 8:3412 29:FA8110 36:0D2043702D"},
          {{214}, kT5557, kByte, "0+24 0:1200000581100007 12:0420"},
      });
  // These types hold each level as two decimal digits, so they get levels below 100. The digits 98
  // and 76 are shifted by half a byte, which gives 09 87 60.
  ExpectCards(limits(98, 76),
              {
                  {{203, 206, 207, 208}, kSle4442, kWord, "8+35 8:3412 29:FA8110 36:09876006"},
                  {{204, 205}, kSle4442, kWord, "8+35 8:3412 29:F58110 36:09876006"},
                  {{211}, kLongForm, kWord, "0+64 0:4188103412 20:09876006"},
              });
  // Of the key-press water meters, those of type 320 read and take no limits.
  ExpectOthersRefused(limits(98, 76), -115, {132, 133}, {320});
}

TEST_F(SettingCards, PurchaseAndHoardingLimit) {
  const Call pay = [](int type, int area) {
    return Writecard_PayWater(kPort, type, area, 3, 123456);
  };
  // The amount 123456 is written as its decimal digits, 12 34 56. The 3 appears in type 206 as 256
  // - 3 = FD. An area of 0 is accepted here, though the hoarding limit below refuses it for the
  // same type.
  ExpectCards(pay, {
                       {{203}, kSle4442, kWordOrZero, "8+40 8:3412 29:FA8820123456 39:04"},
                       {{206}, kSle4442, kWordOrZero, "8+40 8:3412 29:FA8DFD123456 39:04"},
                   });
  // Only the meters of types 203 and 206 take a purchase, and only 206 a hoarding limit.
  ExpectOthersRefused(pay, -122, {}, {204, 205, 207, 208, 209});

  const Call hoard = [](int type, int area) {
    return Writecard_ModifyMaxTj(kPort, type, area, 65535);
  };
  // The limit 65535 is written as six decimal digits, 06 55 35.
  ExpectCards(hoard, {
                         {{206}, kSle4442, kWord, "8+33 8:3412 29:FA8108065535 39:0F"},
                     });
  ExpectOthersRefused(hoard, -124, {132, 133}, {203, 204, 205, 207, 208, 209});
}

TEST_F(SettingCards, Functions) {
  // This function takes the type first and has no port among its arguments, unlike the others in
  // these tests.
  const auto function = [](int code) -> Call {
    return [=](int type, int area) { return WriteCard_Func(type, code, area, 655); };
  };
  ExpectCards(function(1), {
                               {{122}, kT5557, kWord, "0+24 0:3412000046CD0000DCFF 15:BC"},
                               {{127}, kT5557, kWord, "0+24 0:3412000041CD0000DCFF 15:BC"},
                               {{218}, kT5557, kNone, "0+24 7:0580CC"},
                           });
  // Code 2 is the one whose row shows the 655, as the decimal digits 06 55.
  ExpectCards(function(2), {
                               {{218}, kT5557, kNone, "0+24 7:0584 12:466006550000A7"},
                           });
  ExpectCards(function(3), {
                               {{218}, kT5557, kNone, "0+24 7:0583"},
                           });
  ExpectCards(function(4), {
                               {{218}, kT5557, kNone, "0+24 7:058E"},
                           });
  ExpectCards(function(5), {
                               {{218}, kT5557, kNone, "0+24 7:058C"},
                           });
  // `served_` has gathered the types of all five codes by now, and the others are tried with code
  // 1.
  ExpectOthersRefused(function(1), -123);
}

TEST_F(SettingCards, MeterNumber) {
  // The second argument is ignored because the function takes no area. The rows are therefore
  // kNone, which also skips the area checks.
  const auto number = [](int water_no) -> Call {
    return [=](int type, int) { return Writecard_SetNo(kPort, type, water_no); };
  };
  // The meter's number is stored less one, so 4 becomes 03 in each of these rows, and 6 becomes 05
  // in the next table.
  ExpectCards(number(4),
              {
                  {{203, 206, 207, 208, 209, 311, 312, 313}, kSle4442, kNone, "8+24 29:FA8403"},
                  {{204, 205}, kSle4442, kNone, "8+24 29:F58403"},
                  {{211, 320}, kLongForm, kNone, "0+64 0:418A03"},
                  {{214}, kT5557, kNone, "0+24 3:0584030003"},
                  {{215}, kT5557, kNone, "0+24 3:058403 23:FA"},
                  {{219, 238}, kS50, kNone, "0+32 2:FA8A 14:780203 30:A802"},
                  {{301, 302, 303}, kAt24c02, kNone, "64+10 65:C1C2C3C4C5C603"},
              });
  ExpectCards(number(6), {
                             {{301}, kAt24c02, kNone, "64+10 65:C1C2C3C4C5C605"},
                             {{311}, kSle4442, kNone, "8+24 29:FA8405"},
                         });
  // Zero is not refused: less one, in a single byte, it becomes FF.
  ExpectCards(number(0), {
                             {{214}, kT5557, kNone, "0+24 3:0584FF"},
                         });
  // Of the tags, only the meters of types 214 and 215 keep a number; of the S50 water meters,
  // 237 does not.
  ExpectOthersRefused(number(1), -112, {221, 230}, {123, 124, 125, 126, 128, 129, 216, 217, 237});
}

TEST_F(SettingCards, Switch) {
  const auto turn = [](int on_off) -> Call {
    return [=](int type, int area) { return Writecard_GyBh(kPort, type, area, on_off); };
  };
  // The setting 0 shows differently from type to type. Type 101 has 80 in byte 12, while type 103
  // has 00 2D in bytes 38 and 39.
  ExpectCards(
      turn(0),
      {
          {{101, 111}, kAt24c02, kByte, "0+8 32+1 12+1 64+1 0:2233445566770012 12:80 32:5A 64:5A"},
          {{102}, kSle4442, kWord, "4+16 4:46FF000034122233445566775A80"},
          {{103, 113}, kSle4442, kWord, "8+16 32+8 8:3412 16:4641CA08 39:2D"},
          {{104, 114}, kSle4442, kWord, "8+16 32+8 8:3412 16:4643CA08 39:2D"},
          {{105}, kSle4442, kWord, "8+16 32+8 8:3412 16:4642CA08 39:2D"},
          {{120}, kKeyPress, kWord, "0+64 0:41CA083412 23:2D 30:802C"},
          {{121}, kKeyPress, kWord, "0+64 0:43CA083412 23:2D 30:802C"},
          {{123}, kT5557, kByte, "0+24 0:12000005CA080001 23:2D"},
          {{124}, kT5557, kByte, "0+24 0:12000005AA080002 23:2D"},
      });
  // The same setting 1 gives 40 AD in type 103 but 80 2C in type 123, so one type's bytes cannot
  // be taken over for another.
  ExpectCards(
      turn(1),
      {
          {{101}, kAt24c02, kByte, "0+8 32+1 12+1 64+1 0:2233445566770012 12:40 32:5A 64:5A"},
          {{102}, kSle4442, kWord, "4+16 4:46FF000034122233445566775A"},
          {{103}, kSle4442, kWord, "8+16 32+8 8:3412 16:4641CA08 38:40AD"},
          {{120}, kKeyPress, kWord, "0+64 0:41CA083412 23:2D 31:2D"},
          {{123}, kT5557, kByte, "0+24 0:12000005CA080001 22:802C"},
      });
  // In type 103, byte 38 follows the setting shifted left by six bits: 0, 1, 2 and 3 give 00, 40,
  // 80 and C0. Byte 39 changes along with it.
  ExpectCards(turn(2), {
                           {{103}, kSle4442, kWord, "8+16 32+8 8:3412 16:4641CA08 38:802C"},
                       });
  ExpectCards(turn(3), {
                           {{103}, kSle4442, kWord, "8+16 32+8 8:3412 16:4641CA08 38:C0AC"},
                       });
  // Shifted the same way, 4 falls out of the byte, so the card is the same as for 0.
  ExpectCards(turn(4), {
                           {{103}, kSle4442, kWord, "8+16 32+8 8:3412 16:4641CA08 39:2D"},
                       });
  // Of the nibble tags, the water meters of type 214 have no switch.
  ExpectOthersRefused(turn(0), -114, {}, {214});
}

TEST_F(SettingCards, ValveTestAndDateDisplay) {
  const Call valve = [](int type, int) { return Writecard_ValveTest(kPort, type); };
  ExpectCards(valve, {
                         {{203, 206, 207, 208, 209}, kSle4442, kNone, "8+24 29:FA8230"},
                         {{204}, kSle4442, kNone, "8+24 29:F58230"},
                         {{211}, kKeyPress, kNone, "0+64 0:418230"},
                         {{214}, kT5557, kNone, "0+24 3:058C000002"},
                         {{215, 216, 217}, kT5557, kNone, "0+24 3:058210 23:86"},
                     });
  // No valve test for the meters of types 205 and 320, nor for the electricity tags.
  ExpectOthersRefused(valve, -113, {222, 236}, {123, 124, 125, 126, 128, 129, 205, 320});

  const Call show = [](int type, int) { return Writecard_ShowDate(kPort, type); };
  // Byte 64, where the date card of these types holds the area, stays zero, since this function
  // takes none.
  ExpectCards(show, {
                        {{301, 302, 303}, kAt24c02, kNone, "64+10 65:0DA1A2A3A4A5A61218"},
                    });
  ExpectOthersRefused(show, -107);
}

TEST_F(SettingCards, StepTariffData) {
  // The other numbers stay fixed, and `a9` alone varies between the two tables.
  const auto data = [](int a9) -> Call {
    return [=](int type, int area) {
      return Writecard_Modify_StepMeter_Data(kPort, type, area, 8812, 1234, 567, 50000, 300, a9);
    };
  };
  // The tags hold the numbers high byte first: 1234, 567, 8812, 50000 and 300 are 04D2, 0237,
  // 226C, C350 and 012C. Type 126 adds 456 as 01C8, and types 216 and 217 have zeros in place of
  // 8812. The S50 cards scale them: type 219 holds 1234 times 1000 as 12D450, type 237 holds it
  // times 100 as 01E208.
  ExpectCards(data(456),
              {
                  {{125}, kT5557, kByte, "0+24 0:12000005C82204D20237226CC350012C 23:F9"},
                  {{126}, kT5557, kByte, "0+24 0:12000005E82204D20237226CC350012C01C8 23:4A"},
                  {{128}, kT5557, kByte, "0+24 0:12000005C822 11:04D20237226CC350012C000033"},
                  {{129}, kT5557, kByte, "0+24 0:12000005D822 11:04D20237226CC350012C01C826"},
                  {{130},
                   kS50,
                   kWord,
                   "0+128 0:41CA00001234 12:01FEB5C5130001241215 "
                   "30:A82E000012D45008A6D802FAF08000049300226C000045 62:21C4 94:FE4F"},
                  {{131},
                   kS50,
                   kWord,
                   "0+128 0:43CA00001234 12:01FEB607130001241215 "
                   "30:A82E000012D45008A6D802FAF08000049300226C000045 62:21C4 94:FE4F"},
                  {{215}, kT5557, kByte, "0+24 0:12000005881004D20237226CC350012C 23:33"},
                  {{216}, kT5557, kByte, "0+24 0:12000005881004D202370000C350012C580C 23:9E"},
                  {{217}, kT5557, kByte, "0+24 0:12000005781004D202370000C350012C580C 23:19"},
                  {{219, 238},
                   kScrambledS50,
                   kWord,
                   "0+80 2:FA881234 12:01FE3534100001241215 "
                   "30:AB2D000012D45008A6D802FAF08000049301 78:FFC4"},
                  {{237},
                   kScrambledS50,
                   kWord,
                   "0+80 2:F8881234 12:01FECCF3100001241215 "
                   "30:AB2D000001E20800DD7C004C4B4000007501 78:AC3D"},
              });
  // With 1 instead of 456, type 129 has 0001 where 01C8 stood, and its fifth byte changes from D8
  // to E8. The fields in between stay the same.
  ExpectCards(data(1),
              {
                  {{129}, kT5557, kByte, "0+24 0:12000005E822 11:04D20237226CC350012C000130"},
              });
  ExpectOthersRefused(data(1), -124);
}

TEST_F(SettingCards, StepTariffMode) {
  // In hundredths, the two middle prices are halves, which go to the even neighbour.
  const auto mode = [](int set_mode, int meter_mode, int variant) -> Call {
    // The prices are exact in binary floating point, so the halves are true ties: 312.5 becomes
    // 312 and 337.5 becomes 338. The 4095 is the largest number that fits in twelve bits.
    return [=](int type, int area) {
      return Writecard_Modify_StepMeter_Mode(kPort, type, area, set_mode, meter_mode, 2.5F, 3.125F,
                                             3.375F, 4.0F, 200, 300, 4095, "1228",
                                             "2025-01-02 03:04:05", variant);
    };
  };
  // Prices take twelve bits each. Type 125 has them in hundredths, 0FA 138 152 190, followed by
  // C8, 12C and FFF for 200, 300 and 4095. Types 128 and 129 have them in thousandths, 9C4 C35 D2F
  // FA0, where nothing needs rounding. These two also put the date before the 1228, the others
  // after it.
  ExpectCards(
      mode(1, 0, 1),
      {
          {{125}, kT5557, kByte, "0+24 0:12000005C8400FA138152190C812CFFF1228250102030493"},
          {{126}, kT5557, kByte, "0+24 0:12000005E8400FA138152190C812CFFF1228250102030492"},
          {{128}, kT5557, kByte, "0+24 0:12000005CAA59C4C35D2FFA0C812CFFF2501020304122848"},
          {{129}, kT5557, kByte, "0+24 0:12000005EAA59C4C35D2FFA0C812CFFF2501020304122849"},
          {{215, 216}, kT5557, kByte, "0+24 0:120000058DA50FA138152190C812CFFF122825010203042E"},
          {{217}, kT5557, kByte, "0+24 0:120000057DA50FA138152190C812CFFF12282501020304A9"},
      });
  // Another set mode and variant change the bytes ahead of the prices, such as 8D A5 to 88 40 in
  // type 215, while prices, 1228 and date stay as they were.
  ExpectCards(mode(0, 0, 2),
              {
                  {{128}, kT5557, kByte, "0+24 0:12000005C8449C4C35D2FFA0C812CFFF25010203041228DF"},
                  {{129}, kT5557, kByte, "0+24 0:12000005D8449C4C35D2FFA0C812CFFF250102030412285F"},
                  {{215}, kT5557, kByte, "0+24 0:1200000588400FA138152190C812CFFF1228250102030491"},
                  {{217}, kT5557, kByte, "0+24 0:1200000578400FA138152190C812CFFF1228250102030416"},
              });
  // The meter mode shows in type 129 as DA 5A ahead of the prices, where the first table has EA A5
  // and the second D8 44.
  ExpectCards(mode(1, 1, 2),
              {
                  {{129}, kT5557, kByte, "0+24 0:12000005DA5A9C4C35D2FFA0C812CFFF2501020304122837"},
              });
  ExpectOthersRefused(mode(1, 0, 1), -124);
}

}  // namespace
}  // namespace vorn::test
