/*
 * Drives vendors 15, 17, 18 and 20 through the four scripted functions of OMeterInterFace and
 * compares the 1032-byte record they receive, byte by byte. The expected record starts from
 * FreshRecord, and StoreInBlock lays the values of a meter over it; the order of the stores
 * matters, since a later one replaces an earlier one. For answers the scripts fill the record that
 * the control passed in. Calls() is checked after refusals to show that the library was not
 * reached.
 */
#include "tests/control/vendors/Vendor.h"

namespace vorn::test {
namespace {

constexpr char kDetect[] = "OMeterInterFace.Read_Oth_CardID";
constexpr char kRead[] = "OMeterInterFace.Read_Oth_Card";
constexpr char kWrite[] = "OMeterInterFace.Write_Oth_Card";
constexpr char kFunction[] = "OMeterInterFace.Write_Oth_Func_Card";

// Four blocks of 248 bytes follow a header of 40: the last starts at 784 and ends at 1032, the
// size of the record.
constexpr size_t kBlock[] = {40, 288, 536, 784};

// The simulated clock is set to 2024-12-15 12:00.
constexpr double kNow = 45641.5;

// Sets the clock as well, because the record carries the current time; a vendor made without this
// function would not match FreshRecord. The card ID splits at the dash into the area, 12, and the
// number, kept as the text "0000123456".
Vendor Oth(const char* vendor_id) {
  sim::Machine().local_time = {2024, 12, 15, 12, 0, 0};
  return {{{"VendorID", vendor_id}, {"CardID", "012-0000123456"}}};
}

// Offsets count from the start of the block: field 112 of block 1 is byte 288 + 112 = 400 of the
// record.
void StoreInBlock(Bytes& record, size_t block, const Fields& fields) {
  Store(Slice(record, kBlock[block], 248), fields);
}

// Blocks without a meter are not left at zero: all four get these defaults, two of them the
// current time.
Bytes FreshRecord(const Fields& header) {
  const Fields defaults = {{16, 10.0},  {88, kNow},  {96, '\1'}, {112, 1}, {116, 8800},
                           {120, 3200}, {192, kNow}, {200, 1},   {204, 1}, {208, 9000.0}};
  Bytes record(1032);
  Store(record, header);
  for (size_t block = 0; block < 4; ++block) StoreInBlock(record, block, defaults);
  return record;
}

const Bytes& Sent(const char* function) { return Outside().Last(function).arguments[0].bytes; }

// Every value differs from the others and from the record's defaults.
const Keys kFullMeter = {{"MetOrder", "2"},
                         {"MeterCode", "表9"},
                         {"iOpert", "4"},
                         {"HeadID", "172"},
                         {"CurrentLoad", "4.4"},
                         {"Multiply", "10"},
                         {"isInsert", "1"},
                         {"AlertLevel2", "11"},
                         {"LastBuyQty", "50.5"},
                         {"TotalDosage", "1234.5"},
                         {"HoardQty", "700"},
                         {"Overdraft", "6"},
                         {"MeterMode", "5"},
                         {"StepCycle", "0"},
                         {"Price1", "1.5"},
                         {"Price2", "2.5"},
                         {"Price3", "3.5"},
                         {"Price4", "4.5"},
                         {"Amount1", "100"},
                         {"Amount2", "200"},
                         {"Amount3", "300"},
                         {"Amount4", "400"},
                         {"StepDateTime", "2024-01-02"},
                         {"ParamVersion", "8"}};

// MetOrder 2 fills the second block, and MetOrder 0 the fourth, with 3 at offset 8. Reads send the
// same full record as writes, not just the header.
TEST(Oth, AWriteAndAReadSendTheWholeRecord) {
  // What the two meters share. A load of 4.4 becomes 4400, 2024-01-02 becomes day 45293, and the
  // meter code is stored in GBK. Offset 96 is the inverse of isInsert: 1 in the request gives 0
  // here.
  const Fields both = {{16, 20.0},
                       {32, 3},
                       {80, 1.5},
                       {112, 10},
                       {116, 4400},
                       {120, 1600},
                       {192, 45293.0},
                       {200, 8},
                       {208, 700.0},
                       {216, 6.0},
                       {224, "\xB1\xED\x39"},
                       {244, uint16_t{172}},
                       {96, '\0'}};
  Outside().Script(kWrite, 0);
  for (const auto& [vendor_id, maker] : {tuple("15", 76), tuple("18", 89), tuple("20", 81)}) {
    const Vendor vendor = Oth(vendor_id);
    Bytes expected = FreshRecord({{0, maker}, {4, 7}, {8, 12}, {12, "0000123456"}});
    StoreInBlock(expected, 1, both);
    StoreInBlock(expected, 1,
                 {{0, 1},
                  {8, 2},
                  {40, 1234.5},
                  {48, 50.5},
                  {72, 5},
                  {128, 1.5},
                  {136, 2.5},
                  {144, 3.5},
                  {152, 4.5},
                  {160, 100.0},
                  {168, 200.0},
                  {176, 300.0},
                  {184, 400.0}});
    StoreInBlock(expected, 3, both);
    // The fourth block counts in units of the multiplier, 10: the purchase of 50 becomes 5, and
    // the total of 1234.5 becomes 123, without its fraction. The second block keeps 1234.5 as it
    // is. With MeterMode 0 the prices and amounts of the tariff stay out.
    StoreInBlock(expected, 3, {{0, 4}, {8, 3}, {40, 123.0}, {48, 5.0}});

    const Meters meters = {
        kFullMeter,
        Merged({{"MetOrder", "0"}, {"iOpert", "3"}, {"MeterMode", "0"}, {"LastBuyQty", "50"}},
               kFullMeter)};
    EXPECT_EQ(vendor.Write(meters), 1);
    EXPECT_EQ(Dump(Sent(kWrite)), Dump(expected));
    vendor.Read(meters);
    EXPECT_EQ(Dump(Sent(kRead)), Dump(expected));
    EXPECT_EQ(Calls(),
              R"(Write_Oth_Card(<1032 bytes>, 2, "com1") Read_Oth_Card(<1032 bytes>, 2, "com1"))");
  }

  // A system code that is no number is stored as 0, and a card ID without a dash leaves the area 0
  // and is trimmed. A multiplier of 0 counts as 1, so 150 and 50 are stored undivided.
  Oth("20")
      .With({{"SysCode", "x"}, {"CardID", " 88 "}})
      .Write({{{"MetOrder", "4"}, {"Multiply", "0"}}});
  EXPECT_EQ(Dump(Sent(kWrite), 4, 11), "00 00 00 00 00 00 00 00 38 38 00");
  // MetOrder 4 shares the fourth block with MetOrder 0, but puts 4 at offset 8 where 0 puts 3.
  EXPECT_EQ(Dump(Sent(kWrite), kBlock[3], 12), "02 00 00 00 00 00 00 00 04 00 00 00");
  EXPECT_EQ(Dump(Sent(kWrite), kBlock[3] + 40, 16), Record(16, {{0, 150.0}, {8, 50.0}}));
  EXPECT_EQ(Sent(kWrite)[kBlock[3] + 96], 1);
}

TEST(Oth, Vendor17WritesARecordOfItsOwn) {
  const Vendor vendor = Oth("17");
  Outside().Script(kWrite, 0);
  Bytes expected = FreshRecord({{0, 86}, {4, 7}, {8, 12}, {12, "0000123456"}});
  // This vendor leaves most defaults alone: the multiplier stays 1 and the total undivided even in
  // the fourth block, and neither the purchase nor the meter code is stored. The type 172 is
  // written as 291.
  StoreInBlock(expected, 3,
               {{0, 1},
                {8, 3},
                {16, 20.0},
                {24, 11.0},
                {32, 3},
                {40, 1234.5},
                {72, 5},
                {80, 1.5},
                {244, uint16_t{291}}});
  EXPECT_EQ(vendor.Write({Merged({{"MetOrder", "0"}}, kFullMeter)}), 1);
  EXPECT_EQ(Dump(Sent(kWrite)), Dump(expected));

  // The number on the card has to match the request's, because a later sale is checked against the
  // card before it is written.
  ScriptFill(kRead, 0, {{0, {{8, 12}, {12, "123456"}}}});
  // The operation sent depends on three values. Operation 2 is sent as 1 on the first purchase and
  // as 2 after it; operation 3 is sent as 1 only for a first purchase with isInsert 1, and
  // otherwise as 4; the unknown 9 is sent as 2.
  for (const auto& [operation, count, inserted, oper] :
       {tuple("1", "5", "0", 1), tuple("2", "1", "0", 1), tuple("2", "2", "0", 2),
        tuple("3", "1", "1", 1), tuple("3", "1", "0", 4), tuple("3", "2", "1", 4),
        tuple("9", "0", "1", 2)}) {
    EXPECT_EQ(
        vendor.Write({{{"iOpert", operation}, {"TradeTimes", count}, {"isInsert", inserted}}}), 1);
    EXPECT_EQ(Sent(kWrite)[kBlock[0]], oper) << operation << count << inserted;
  }
  // Unlike vendor 20, which stores 0 for such a system code, this one refuses it.
  EXPECT_EQ(vendor.With({{"SysCode", "x"}}).Write(), -17);
}

// Vendor 15 compares the number without an area, and leading zeros do not count. Vendor 17
// compares the area too. Vendor 18 compares the text as it stands, so "00123456" is not "123456".
// Vendor 20 does not compare. With TradeTimes 1 vendor 15 writes to a card with another number.
TEST(Oth, ALaterSaleGoesOnlyOnTheOwnersCard) {
  Outside().Script(kWrite, 0);
  ScriptFill(kRead, 0, {{0, {{8, 12}, {12, "123456"}}}});
  for (const auto& [vendor_id, card_id, count, id] :
       {tuple("15", "00123456", "2", 1), tuple("15", "012-0000123456", "2", -12),
        tuple("15", "7", "1", 1), tuple("17", "013-0000123456", "2", -12),
        tuple("18", "123456", "2", 1), tuple("18", "00123456", "2", -12),
        tuple("20", "7", "2", 1)}) {
    EXPECT_EQ(Oth(vendor_id).With({{"CardID", card_id}}).Write({{{"TradeTimes", count}}}), id)
        << vendor_id << ' ' << card_id;
    EXPECT_EQ(Contains(Calls(), "Write_Oth_Card"), id == 1);
  }
  // A failed read counts as another card: the empty ID must not match the empty number of a record
  // that was not filled.
  Outside().Script(kRead, 3);
  EXPECT_EQ(Oth("15").With({{"CardID", ""}}).Write(), -12);
}

TEST(Oth, NothingIsWrittenThatHasNoRoom) {
  const Keys idle = {{"MetOrder", "2"}, {"LastBuyQty", "0"}};
  const Keys fourth = {{"MetOrder", "4"}};
  Outside().Script(kWrite, 0);
  for (const char* vendor_id : {"15", "17"}) {
    const Vendor vendor{Oth(vendor_id).card, {{"iOpert", "1"}}};
    // An order above 4 has no block, even when nothing is bought.
    EXPECT_EQ(vendor.Write({{{"MetOrder", "5"}, {"LastBuyQty", "0"}}}), -1000);
    EXPECT_EQ(IdOf(vendor.Read({{{"MetOrder", "5"}}})), -1000);
    // Orders 4 and 0 both mean the fourth block, so two sales would overwrite each other.
    EXPECT_EQ(vendor.Write({fourth, {{"MetOrder", "0"}}}), -1000);
    // The sale comes fifth in the list and is refused, though its block is free.
    EXPECT_EQ(vendor.Write({idle, idle, idle, idle, fourth}), -1000);
    // 4294967303 is 2^32 + 7, which a cut to 32 bits would turn into the valid code 7.
    EXPECT_EQ(vendor.With({{"SysCode", "4294967303"}}).Write(), -1000);
    EXPECT_EQ(vendor.With({{"CardID", "012-00001234567"}}).Write(), -1000);
    EXPECT_EQ(Calls(), "");
    // The sale now stands fourth. The fifth entry buys nothing and is passed over in spite of its
    // order 9, and the idle entries may share order 2.
    EXPECT_EQ(vendor.Write({idle, idle, idle, fourth, {{"MetOrder", "9"}, {"LastBuyQty", "0"}}}),
              1);
    // Empties the record, so that the next vendor's check for no calls starts clean.
    Calls();
  }
  // The meter code has the 20 bytes from offset 224 to 244, so 19 characters and a NUL fit. A card
  // number may have 20 characters.
  for (const auto& [card_no, meter_code, id] :
       {tuple(20, 19, 1), tuple(21, 19, -1000), tuple(20, 20, -1000)}) {
    const Vendor vendor = Oth("20").With({{"CardID", std::string(card_no, '1')}});
    EXPECT_EQ(vendor.Write({{{"MeterCode", std::string(meter_code, '2')}}}), id);
    EXPECT_EQ(Calls().empty(), id != 1);
  }
}

// The fourth block counts in units of the multiplier.
TEST(Oth, APurchaseGoesOutInWholeUnitsOrNotAtAll) {
  Outside().Script(kWrite, 0);
  Outside().Script(kRead, 0);
  // In the fourth block 9 and 15 would be 0.9 and 1.5 units of 10 and are refused, while 30 makes
  // 3. A multiplier of 0 counts as 1, so 15 passes. The third block takes the quantity undivided,
  // so there 15 passes with a multiplier of 10.
  for (const auto& [order, multiply, quantity, id] :
       {tuple("4", "10", "9", -1000), tuple("4", "10", "15", -1000), tuple("4", "1", "15.5", -1000),
        tuple("4", "10", "30", 1), tuple("4", "10", "0", 1), tuple("4", "0", "15", 1),
        tuple("3", "10", "15", 1)}) {
    const Meters meters = {{{"MetOrder", order}, {"Multiply", multiply}, {"LastBuyQty", quantity}}};
    EXPECT_EQ(Oth("20").Write(meters), id) << order << ' ' << quantity;
    EXPECT_EQ(Contains(Calls(), "Write_Oth_Card"), id == 1);
    // The rule binds writes alone: a read with the same quantity is answered.
    EXPECT_EQ(IdOf(Oth("20").Read(meters)), 1);
  }
}

TEST(Oth, NoValueIsCutOrNegative) {
  Outside().Script(kWrite, 0);
  Outside().Script(kRead, 0);
  ScriptFill(kRead, 0, {{0, {{12, "7"}}}});
  // Cutting these would give plausible values: 65536 becomes 0 in 16 bits, 257 becomes 1 in 8
  // bits, and 4294967296 becomes 0 in 32. A load of 3000000 times 1000 exceeds a signed 32-bit
  // number. Reads refuse them as well, because a read sends the whole record.
  const std::vector<Keys> cut = {{{"TradeTimes", "65536"}},     {{"TradeTimes", "-1"}},
                                 {{"CurrentLoad", "3000000"}},  {{"Multiply", "-3"}},
                                 {{"Met_Const", "4294967296"}}, {{"isInsert", "257"}},
                                 {{"Amount1", "4294967296"}}};
  const std::vector<Keys> negative = {{{"LastBuyQty", "-5"}},
                                      {{"Amount1", "-1"}},
                                      {{"Amount1", "-2147483648"}},
                                      {{"Price1", "-1.5"}}};
  for (const char* vendor_id : {"15", "17", "18", "20"}) {
    const Vendor vendor = Oth(vendor_id).With({{"CardID", "007-0000000007"}});
    const Keys sale = {{"MetOrder", "4"}, {"iOpert", "2"}, {"TradeTimes", "3"}};
    for (const Keys& changes : cut) {
      // Values in the first argument of Merged win, so a changed TradeTimes replaces the 3 of the
      // sale.
      const Meters meters = {Merged(WithTariff(changes), sale)};
      EXPECT_EQ(vendor.Write(meters), -1000) << vendor_id << ' ' << changes.begin()->second;
      EXPECT_EQ(IdOf(vendor.Read(meters)), -1000);
    }
    for (const Keys& changes : negative) {
      EXPECT_EQ(vendor.Write({Merged(WithTariff(changes), sale)}), -1000)
          << vendor_id << ' ' << changes.begin()->second;
    }
    EXPECT_EQ(Calls(), "");
  }
}

TEST(Oth, AReadGivesBackTheEntrysBlock) {
  const size_t b = kBlock[3];
  // The count is taken from the low 16 bits, so 0x10009 gives 9. For type 103 the units are
  // multiplied back: 123.45 times 10 is given as 1234, and 2.5 as 25. Type 203 keeps both as they
  // are. Runstats is 1 only where offset 96 holds 0 and the request's TradeTimes is not 0.
  for (const auto& [type, count, not_inserted, values] :
       {tuple("103", "3", '\0', "1 9 1234 25"), tuple("103", "0", '\0', "0 9 1234 25"),
        tuple("203", "3", '\1', "0 9 123.45 2.5")}) {
    ScriptFill(kRead, 0,
               {{0, {{b + 32, 0x10009}, {b + 40, 123.45}, {b + 48, 2.5}, {b + 96, not_inserted}}}});
    const std::string answer = Oth("20").Read(
        {{{"MetOrder", "0"}, {"HeadID", type}, {"TradeTimes", count}, {"Multiply", "10"}}});
    EXPECT_EQ(Pick(answer, {"Runstats", "TradeTimes", "TotalDosage", "LastBuyQty"}), values);
  }
  // The request's meter sits in the first block, so 72 is 40 + 32 and 136 is 40 + 96. TradeTimes
  // and LastBuyQty come from the request, 3 and 50, not from the record. With Runstats 1 the total
  // is the request's 150 and not the 99 read.
  for (const auto& [total, count, not_inserted, values] :
       {tuple(150.5, 9, '\1', "0 3 150.5 50"), tuple(151.5, 0, '\0', "2 3 151.5 50"),
        tuple(99.0, 9, '\0', "1 3 150 50")}) {
    ScriptFill(kRead, 0, {{0, {{72, count}, {80, total}, {88, 1.0}, {136, not_inserted}}}});
    EXPECT_EQ(Pick(Oth("17").Read(), {"Runstats", "TradeTimes", "TotalDosage", "LastBuyQty"}),
              values);
  }
}

TEST(Oth, OneFaultIsNamed) {
  // The bits are cleared one by one, from the one that takes precedence.
  using Steps = std::vector<std::pair<int, const char*>>;
  // Bit 5 comes first and bit 0 last. 0x1C0 sets bits 6 to 8, which name no fault.
  const Steps water = {{0xFF, "水表出现过30天未走水记录，请检查水表!"},
                       {0x1F, "水表阀故障!"},
                       {0x0F, "水表断线!"},
                       {0x07, "水表磁干扰!"},
                       {0x03, "水表内数据异常!"},
                       {0x01, "水表低电压!"},
                       {0x1C0, "正常"}};
  // The order depends on vendor and type: vendor 18 starts from bit 0 for type 101, but from bit 3
  // for type 172, where 0x87 is normal. Vendor 20 names no fault at all.
  for (const auto& [vendor_id, type, steps] :
       std::vector<tuple<const char*, const char*, Steps>>{{"15",
                                                            "172",
                                                            {{0xFF, "可能窃电!"},
                                                             {7, "计量可能失效!"},
                                                             {3, "继电器可可能异常!"},
                                                             {1, "EEPROM可能异常!"},
                                                             {0xF0, "正常"}}},
                                                           {"18",
                                                            "172",
                                                            {{0xFF, "过压保护!"},
                                                             {0xF0, "过流保护!"},
                                                             {0xE0, "过载保护!"},
                                                             {0xC0, "EEPROM出错!"},
                                                             {0x87, "正常"}}},
                                                           {"18",
                                                            "101",
                                                            {{0xFF, "继电器出错!"},
                                                             {0xFE, "EEPROM出错!"},
                                                             {0xFC, "电表数据出错!"},
                                                             {0xF8, "卡电量送不进电表!"},
                                                             {0xF0, "透支电量!"},
                                                             {0xE0, "电表数据异常!"},
                                                             {0xC0, "过载保护!"},
                                                             {0x80, "窃电!"},
                                                             {0x100, "正常"}}},
                                                           {"20", "101", {{0xFF, "正常"}}},
                                                           {"18", "301", water},
                                                           {"17", "101", water}}) {
    for (const auto& [bits, text] : steps) {
      // Offset 140 is 100 bytes into the first block.
      ScriptFill(kRead, 0, {{0, {{140, bits}}}});
      EXPECT_EQ(ValueIn(Oth(vendor_id).Read({{{"HeadID", type}}}), "MetStatus"), text) << vendor_id;
    }
  }
}

TEST(Oth, EachMakerHasItsFormOfIdentity) {
  SaveSettings("XSystem.ini", "[读卡器设置]\n读卡器1端口=3\n");
  // Vendors 15 and 20 pad the number to 8 digits, and 20 takes values beyond 32 bits. Vendor 17
  // puts the area in front and refuses "12x" with -17, where vendor 15 answers zeros. Vendor 18
  // keeps the first 10 characters as text.
  for (const auto& [vendor_id, maker, number, identity] :
       {tuple("15", 76, "123456", "15 31 00123456"), tuple("15", 76, "12x", "15 31 00000000"),
        tuple("20", 81, "5000000000", "20 31 5000000000"), tuple("20", 81, "-5", "20 31 -00000005"),
        tuple("17", 86, "123456", "17 31 002-0000123456"), tuple("17", 86, "12x", "-17"),
        tuple("18", 89, "AB3456789012345678901", "18 31 AB34567890")}) {
    ScriptFill(kRead, 0, {{0, {{4, 31}, {8, 2}, {12, number}}}});
    EXPECT_EQ(Identity(Oth(vendor_id).Identify()), identity);
    EXPECT_EQ(Dump(Sent(kRead)), Dump(FreshRecord({{0, maker}})));

    ScriptFill(kDetect, 0, {{0, {{0, maker}, {4, 31}, {8, 2}, {12, number}}}});
    EXPECT_EQ(Identity(Oth("0").Identify()), identity);
    // Detection sends no maker code; the library fills it in, and the identity then takes the form
    // of that maker.
    EXPECT_EQ(Dump(Sent(kDetect)), Dump(FreshRecord({})));
  }
}

TEST(Oth, OnlySomeCodesAreMadeNegative) {
  for (const char* function : {kRead, kWrite, kFunction}) Outside().Script(function, 7);
  for (const auto& [vendor_id, read] :
       {tuple("15", 7), tuple("17", -7), tuple("18", 7), tuple("20", 7)}) {
    const Vendor vendor = Oth(vendor_id);
    // Identify negates the library's 7 for all four vendors and Read for vendor 17 alone. Write
    // and WriteFunction pass it on as it is.
    EXPECT_EQ(tuple(IdOf(vendor.Identify()), IdOf(vendor.Read()), vendor.Write({{{"iOpert", "1"}}}),
                    vendor.WriteFunction({{"CardFunc", "1"}})),
              tuple(-7, read, 7, 7));
  }
}

TEST(Oth, FunctionCards) {
  Outside().Script(kFunction, 0);
  for (const char* vendor_id : {"15", "18", "20"}) {
    EXPECT_EQ(Oth(vendor_id).WriteFunction({{"MeterCode", ""}}), 1);
    EXPECT_EQ(Calls(), R"(Write_Oth_Func_Card(2, {0:"7" 1:"0" 6:"5" 7:"30" 8:"500.5" )"
                       R"(9:"103" 10:"4400" 11:"40"}, 2, "com1"))");
  }
  // The JSON escape puts a NUL inside the meter code.
  for (const auto& [key, value] :
       Keys{{"MeterCode", "1\\u00002"}, {"AlertLevel1", "-1"}, {"CurrentLoad", "-1"}}) {
    EXPECT_EQ(Oth("15").WriteFunction({{key, value}}), -1000) << key;
  }
  EXPECT_EQ(Oth("17").WriteFunction({{"CardFunc", "2"}}), -1);
  EXPECT_EQ(Calls(), "");

  // For vendor 17 the function chooses the value of parameter 3, and function 2 is not among those
  // it accepts.
  for (const auto& [function, parameter] :
       Keys{{"1", "5"}, {"3", "2"}, {"6", "128"}, {"7", "5"}, {"8", "0"}}) {
    EXPECT_EQ(Oth("17").WriteFunction({{"CardFunc", function}}), 1);
    EXPECT_EQ(Calls(), "Write_Oth_Func_Card(" + function + R"(, {0:"7" 1:"0" 2:"0" 3:")" +
                           parameter + R"(" 4:"0"}, 2, "com1"))");
  }
  // Vendor 17 turns an exception from the library into -1, while vendor 15 lets it through to the
  // caller.
  Outside().Script(kFunction, [](const auto&) -> int { throw std::runtime_error("raised"); });
  EXPECT_EQ(Oth("17").WriteFunction({{"CardFunc", "1"}}), -1);
  EXPECT_ANY_THROW(Oth("15").WriteFunction());
}

}  // namespace
}  // namespace vorn::test
