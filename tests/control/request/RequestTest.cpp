#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <tuple>

#include "common/Date.h"
#include "control/request/CardInfo.h"
#include "control/request/FuncCard.h"
#include "platform/System.h"
#include "tests/control/Requests.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using control::Extent;
using control::TCardInfo;
using control::TfuncCard;
using control::TMeterInfo;
using std::tuple;

class Request : public testing::Test {
  platform::ComScope com_;
};

std::optional<TCardInfo> Parsed(const std::string& request, Extent extent = Extent::kMeters) {
  TCardInfo info;
  if (!info.Parse(request, extent)) return std::nullopt;
  return info;
}

TMeterInfo ParsedMeter(Notation notation, const Keys& meter, const Keys& card = {}) {
  return Parsed(CardRequest(notation, card, {meter})).value().Meters.at(0);
}

std::string Repeated(std::string_view text, int times) {
  std::string all;
  while (times-- > 0) all += text;
  return all;
}

int Count(std::string_view text, std::string_view part) {
  int count = 0;
  for (size_t at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

Keys WithTariff(const Keys& changes) {
  return Merged(changes, {{"MeterMode", "1"},
                          {"StepCycle", "2"},
                          {"Price1", "1.5"},
                          {"Price2", "2.5"},
                          {"Price3", "3.5"},
                          {"Price4", "4.5"},
                          {"Amount1", "11"},
                          {"Amount2", "12"},
                          {"Amount3", "13"},
                          {"Amount4", "14"},
                          {"StepDateTime", "2024-01-02 06:00:00"},
                          {"ParamVersion", "9"}});
}

TEST_F(Request, EveryValueReachesItsField) {
  const Keys card{{"VendorID", "14"}, {"MeterCount", "3"}, {"CardVersion", "2"}, {"NewArea", "8"}};
  const Keys meter = WithTariff({{"MetOrder", "4"},
                                 {"MeterCode", "表007"},
                                 {"Multiply", "40"},
                                 {"isInsert", "1"},
                                 {"Surplus", "6.5"},
                                 {"HoardQty", "900"},
                                 {"Overdraft", "-7.5"},
                                 {"LastBuyTime", "昨天"},
                                 {"Runstats", "16"},
                                 {"WriteKey", "0042"},
                                 {"P1", "21"},
                                 {"P2", "22"},
                                 {"P3", "23"},
                                 {"P4", "-24"},
                                 {"MetStatus", "old"},
                                 {"fUseTotal", "8.25"},
                                 {"StarTime", "a"},
                                 {"EndTime", "b"},
                                 {"DeafaultWD", "c"}});
  for (const Notation notation : {kXml, kJson}) {
    SCOPED_TRACE(notation);
    const TCardInfo info = Parsed(CardRequest(notation, card, {{}, meter})).value();
    EXPECT_EQ(tuple(info.Json, info.VendorID, info.SysCode, info.CardID, info.MeterCount,
                    info.CardVersion, info.NewArea, info.Meters.size()),
              tuple(notation == kJson, 14, "7", "001-0000012345", 3, 2, 8, 2u));
    const TMeterInfo& m = info.Meters.at(1);
    EXPECT_EQ(tuple(m.MetOrder, m.MeterCode, m.iOpert, m.HeadID, m.Met_Const, m.CurrentLoad,
                    m.Multiply, m.isInsert, m.AlertLevel1, m.AlertLevel2, m.TradeTimes),
              tuple(4, "表007", 2, 103, 1600, 8800, 40, 1, 20, 10, 3));
    EXPECT_EQ(tuple(m.LastBuyQty, m.TotalDosage, m.Surplus, m.HoardQty, m.Overdraft, m.LastBuyTime,
                    m.Runstats, m.WriteKey, m.P1, m.P2, m.P3, m.P4),
              tuple(50, 150, 6.5, 900, -7.5, "昨天", 16, "0042", 21, 22, 23, -24));
    EXPECT_EQ(tuple(m.MeterMode, m.StepCycle, m.Price1, m.Price2, m.Price3, m.Price4, m.Amount1,
                    m.Amount2, m.Amount3, m.Amount4, m.StepDateTime, m.ParamVersion),
              tuple(1, 2, 1.5, 2.5, 3.5, 4.5, 11, 12, 13, 14, 45293.25, 9));
    EXPECT_EQ(tuple(m.MetStatus, m.fUseTotal, m.StarTime, m.EndTime, m.DeafaultWD),
              tuple("|||0||0||00|IC卡|", 8.25, "a", "b", "c"));
  }
}

TEST_F(Request, ValuesAreConvertedAndOptionalGroupsEndAtTheirFirstGap) {
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    EXPECT_EQ(ParsedMeter(n, {{"CurrentLoad", "0.0125"}}).CurrentLoad, 12);
    EXPECT_EQ(ParsedMeter(n, {{"TradeTimes", "65538"}}).TradeTimes, 2);
    EXPECT_EQ(ParsedMeter(n, {{"Met_Const", "4294967301"}}).Met_Const, 5);
    EXPECT_EQ(ParsedMeter(n, {{"P2", "5"}}).P2, 0);
    const TMeterInfo gap =
        ParsedMeter(n, {{"P1", "1"}, {"P2", "x"}, {"P3", "3"}, {"fUseTotal", "4"}});
    EXPECT_EQ(tuple(gap.P1, gap.P2, gap.P3, gap.fUseTotal), tuple(1, 0, 0, 4));

    const TMeterInfo no_date = ParsedMeter(n, WithTariff({{"StepDateTime", kAbsent}}));
    EXPECT_EQ(tuple(no_date.Amount4, no_date.StepDateTime, no_date.ParamVersion), tuple(14, 0, 0));
    const TMeterInfo bad_date = ParsedMeter(n, WithTariff({{"StepDateTime", "abc"}}));
    EXPECT_NEAR(bad_date.StepDateTime, Now(), 0.001);
    EXPECT_EQ(bad_date.ParamVersion, 9);
    EXPECT_EQ(ParsedMeter(n, WithTariff({{"StepDateTime", "2024/1/2"}})).StepDateTime, 45293);

    const auto version_and_area = [n](const char* version, const char* area) {
      const auto info = Parsed(CardRequest(n, {{"CardVersion", version}, {"NewArea", area}}));
      return tuple(info.value().CardVersion, info.value().NewArea);
    };
    EXPECT_EQ(version_and_area("x", "5"), tuple(1, n == kJson ? 5 : 0));
    EXPECT_EQ(version_and_area("3", kAbsent), tuple(n == kJson ? 3 : 1, 0));
    EXPECT_EQ(Parsed(CardRequest(n, {}, {})).value().Meters.size(), 0u);
  }
}

TEST_F(Request, AReplacementCardDropsThePurchaseForMostMakers) {
  for (const auto& [vendor, operation, inserted, kept] :
       {tuple("14", "3", "0", 0), tuple("14", "3", "1", 50), tuple("14", "2", "0", 50),
        tuple("1", "3", "0", 50), tuple("13", "3", "0", 50), tuple("27", "3", "0", 50)}) {
    const Keys meter{{"iOpert", operation}, {"isInsert", inserted}};
    EXPECT_EQ(ParsedMeter(kJson, meter, {{"VendorID", vendor}}).LastBuyQty, kept) << vendor;
  }
}

TEST_F(Request, MissingAndOverwideValuesAreUnreadable) {
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    for (const auto& [key, value] : MeterKeys({})) {
      EXPECT_EQ(Parsed(CardRequest(n, {}, {{{key, kAbsent}}})).has_value(),
                key == "WriteKey" && n == kXml)
          << key;
    }
    for (const auto& [key, value] :
         {tuple("HeadID", "65639"), tuple("HeadID", "103.4"), tuple("iOpert", "258"),
          tuple("MetOrder", "257"), tuple("MetOrder", "-255"), tuple("LastBuyQty", "NaN"),
          tuple("LastBuyQty", "inf"), tuple("Surplus", "1e999"), tuple("Surplus", "1,5"),
          tuple("Surplus", ""), tuple("CurrentLoad", "1e+306"), tuple("fUseTotal", "NaN"),
          tuple("fUseTotal", "-Infinity"), tuple("fUseTotal", "1e999"),
          tuple("TotalDosage", "1e308"), tuple("Surplus", "-9.3e18"),
          tuple("fUseTotal", "1e300")}) {
      EXPECT_FALSE(Parsed(CardRequest(n, {}, {{{key, value}}}))) << key << ' ' << value;
    }
    EXPECT_TRUE(Parsed(CardRequest(n, {}, {{{"fUseTotal", "none"}}})));
    EXPECT_EQ(ParsedMeter(n, {{"TotalDosage", "9.2e18"}}).TotalDosage, 9.2e18);
    for (const auto& [key, value] : {tuple<const char*, const char*>("VendorID", "257"),
                                     {"MeterCount", "257"},
                                     {"MeterCount", kAbsent},
                                     {"SysCode", kAbsent},
                                     {"CardID", kAbsent}}) {
      EXPECT_FALSE(Parsed(CardRequest(n, {{key, value}}))) << key << ' ' << value;
    }
    EXPECT_FALSE(Parsed(CardRequest(n, {}, std::vector<Keys>(257))));
  }
  EXPECT_FALSE(Parsed(CardRequest(kXml, {{"ThisCount", "3"}}, {{}, {}})));
  EXPECT_FALSE(Parsed(R"({"VendorID":1,"MeterCount":0,"SysCode":"","CardID":""})"));
}

TEST_F(Request, MalformedAndHostileTextsAreUnreadable) {
  const std::string xml = R"(<CardInfo VendorID="1">)";
  const std::string json = R"({"VendorID":1,"x":)";
  const auto nested_xml = [&](int levels) {
    return xml + Repeated("<a>", levels) + Repeated("</a>", levels) + "</CardInfo>";
  };
  const auto attributes = [&](int count) {
    std::string text = R"(<CardInfo VendorID="1")";
    for (int i = 1; i < count; ++i) text += " a" + std::to_string(i) + "='='";
    return text + "><!-- a=1 --><?a b=1?></CardInfo>";
  };
  const auto nested_json = [&](int levels) {
    return json + Repeated("[", levels) + Repeated("]", levels) + R"(,"y":1})";
  };
  for (const std::string& text : std::initializer_list<std::string>{
           "", "[1]", xml, json, xml + "</CardInfo><a/>", xml + "</CardInfo>x", json + "1e999}",
           R"(<CardInfo VendorID="1" VendorID="14"/>)", json + R"("<CardInfo"})",
           "<!DOCTYPE CardInfo [<!ENTITY e \"1\">]>" + xml + "</CardInfo>", nested_xml(64),
           nested_json(64), nested_xml(200'000), nested_json(200'000), attributes(257)}) {
    EXPECT_FALSE(Parsed(text, Extent::kIdentity)) << text.substr(0, 80);
  }
  for (const std::string& text :
       {nested_xml(63), nested_json(63), xml + Repeated("<a/>", 20'000) + "</CardInfo>",
        attributes(256), R"(<?xml version="1.0" encoding="gbk"?>)" + nested_xml(0)}) {
    EXPECT_TRUE(Parsed(text, Extent::kIdentity)) << text.substr(0, 80);
  }
}

TEST_F(Request, AValueGivenTwiceIsUnreadable) {
  const Keys meter{{"TotalDosage", "300"}};
  const std::string json = CardRequest(kJson, {}, {meter});
  const std::string xml = CardRequest(kXml, {}, {meter});
  const auto json_twice = [&](std::string_view second) {
    return InsertedAfter(json, R"("TotalDosage":300)", second);
  };
  const auto xml_twice = [&](std::string_view second) {
    return InsertedAfter(xml, "<TotalDosage>300</TotalDosage>", second);
  };
  for (const auto& [request, readable] : std::vector<tuple<std::string, bool>>{
           {json_twice(R"(,"TotalDosage":900)"), false},
           {json_twice(R"(,"TotalDosage":300)"), false},
           {json_twice(R"(,"Total\u0044osage":900)"), false},
           {InsertedAfter(json, R"("VendorID":1)", R"(,"VendorID":14)"), false},
           {json_twice(R"(,"Own":{"a":1,"b":{"a":2},"a":3})"), false},
           {json_twice(R"(,"totalDosage":900)"), true},
           {json_twice(R"(,"Own":[{"a":1},{"a":2}],"b":{"a":2})"), true},
           {xml_twice("<TotalDosage>900</TotalDosage>"), false},
           {xml_twice("<TotalDosage xmlns='urn:b'>900</TotalDosage>"), false},
           {xml_twice("<totalDosage>900</totalDosage>"), true},
           {xml_twice("<b:TotalDosage xmlns:b='urn:b'>900</b:TotalDosage>"), true},
           {xml_twice("<Own><a/><a/></Own>"), true},
           {InsertedAfter(xml, "<ICMeter", " TotalDosage='900'"), true}}) {
    const std::optional<TCardInfo> info = Parsed(request);
    EXPECT_EQ(info.has_value(), readable) << request;
    if (info) {
      EXPECT_EQ(info->Meters.at(0).TotalDosage, 300) << request;
    }
  }
  // Even where the meters are not read.
  EXPECT_FALSE(Parsed(json_twice(R"(,"TotalDosage":900)"), Extent::kIdentity));
  EXPECT_FALSE(Parsed(xml_twice("<TotalDosage>900</TotalDosage>"), Extent::kIdentity));
  EXPECT_TRUE(Parsed(json, Extent::kIdentity) && Parsed(xml, Extent::kIdentity));

  for (const auto& [notation, first, second] :
       {tuple(kJson, R"("SysCode":7)", R"(,"SysCode":8)"),
        tuple(kXml, R"( SysCode="7")", R"( SysCode="8")")}) {
    const std::string request = FunctionRequest(notation, {});
    TfuncCard card;
    EXPECT_TRUE(card.Parse(request));
    EXPECT_FALSE(card.Parse(InsertedAfter(request, first, second)));
  }
}

TEST_F(Request, XmlMetersAreTheElementsOfTheirName) {
  const std::string remark = "<Remark><TotalDosage>1</TotalDosage></Remark>";
  const std::string two = CardRequest(
      kXml, {}, {{{"TotalDosage", "300"}}, {{"MetOrder", "2"}, {"TotalDosage", "400"}}});
  const std::string mixed = InsertedAfter(InsertedAfter(two, ">\r\n", remark), "</ICMeter>",
                                          remark + "<ICMeterX/><icmeter/>");
  TCardInfo info = Parsed(mixed).value();
  ASSERT_EQ(info.Meters.size(), 2u);
  EXPECT_EQ(tuple(info.Meters[0].TotalDosage, info.Meters[1].TotalDosage), tuple(300, 400));
  info.Meters[0].TotalDosage = 310;
  info.Meters[1].TotalDosage = 410;
  const std::string answer = info.WriteResult(mixed, Extent::kMeters);
  EXPECT_EQ(Count(answer, remark), 2) << answer;
  EXPECT_EQ(Count(answer, "<TotalDosage>310</TotalDosage>") +
                Count(answer, "<TotalDosage>410</TotalDosage>"),
            2)
      << answer;
  EXPECT_LT(answer.find("310"), answer.find("410"));

  // Hosts that name their meters otherwise, all or the first of them, have each child taken for
  // one, in its place.
  const auto renamed = [&](int meters) {
    std::string text = two;
    for (int i = 0; i < meters; ++i) {
      for (const char* tag : {"<ICMeter", "</ICMeter"}) {
        text.replace(text.find(tag), std::string_view(tag).size(),
                     tag[1] == '/' ? "</Meter" : "<Meter");
      }
    }
    return text;
  };
  for (const int meters : {1, 2}) {
    SCOPED_TRACE(meters);
    TCardInfo by_place = Parsed(renamed(meters)).value();
    ASSERT_EQ(by_place.Meters.size(), 2u);
    EXPECT_EQ(tuple(by_place.Meters[0].TotalDosage, by_place.Meters[1].TotalDosage),
              tuple(300, 400));
    by_place.Meters[0].TotalDosage = 310;
    by_place.Meters[1].TotalDosage = 410;
    const std::string written = by_place.WriteResult(renamed(meters), Extent::kMeters);
    EXPECT_LT(written.find("<TotalDosage>310</TotalDosage>"),
              written.find("<TotalDosage>410</TotalDosage>"))
        << written;
    EXPECT_NE(written.find("<TotalDosage>410</TotalDosage>"), std::string::npos) << written;
  }
  EXPECT_FALSE(Parsed(InsertedAfter(renamed(2), ">\r\n", remark)));
}

TEST_F(Request, AByteOrderMarkMayLeadEveryRequest) {
  const std::string mark = "\xEF\xBB\xBF";
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(Parsed(mark + CardRequest(n, {})));
    EXPECT_TRUE(Parsed(mark + CardRequest(n, {}), Extent::kIdentity));
    EXPECT_TRUE(TfuncCard().Parse(mark + FunctionRequest(n, {})));
  }
}

// Time that grew with the square of the number of values would make these some hundreds of times
// as long as the one value. Values cost more than their length, most of all in a build that is not
// optimised: there the many take up to fifteen times as long as the one.
TEST_F(Request, ManyValuesTakeNoMoreThanAFewTimesAsLongAsOneOfTheSameLength) {
  constexpr int kValues = 10'000;
  constexpr double kRatio = 50;
  const auto seconds = [](const std::string& request) {
    const auto start = std::chrono::steady_clock::now();
    TCardInfo info;
    EXPECT_TRUE(info.Parse(request, Extent::kMeters));
    info.WriteResult(request, Extent::kMeters);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  };
  // Values to add after a place in a request, and the start and end of one value that is filled
  // up to the same length.
  for (const auto& [notation, place, value, first, last] :
       {tuple(kJson, "{", R"("v%05d":0,)", R"("v":")", R"(",)"),
        tuple(kJson, "[{", R"("v%05d":0,)", R"("v":")", R"(",)"),
        tuple(kXml, ">\r\n", "<v%05d/>", "<v>", "</v>"),
        tuple(kXml, "</HeadID>", "<v%05d/>", "<v>", "</v>")}) {
    SCOPED_TRACE(std::string(place) + value);
    std::string many;
    for (int i = 0; i < kValues; ++i) {
      std::array<char, 16> text{};
      std::snprintf(text.data(), text.size(), value, i);
      many += text.data();
    }
    const std::string one =
        first + std::string(many.size() - std::strlen(first) - std::strlen(last), 'x') + last;
    const std::string request = CardRequest(notation, {});
    const std::string with_one = InsertedAfter(request, place, one);
    const std::string with_many = InsertedAfter(request, place, many);
    // The shortest of three runs; the many are run again only while they look a little slow, so
    // that a parser that is far too slow fails in seconds.
    const double one_seconds = std::min({seconds(with_one), seconds(with_one), seconds(with_one)});
    double many_seconds = seconds(with_many);
    const auto a_little_slow = [&] {
      return many_seconds > kRatio * one_seconds && many_seconds < 2 * kRatio * one_seconds;
    };
    for (int run = 1; run < 3 && a_little_slow(); ++run) {
      many_seconds = std::min(many_seconds, seconds(with_many));
    }
    EXPECT_LT(many_seconds, kRatio * one_seconds) << one_seconds;
  }
}

TEST_F(Request, IdentityAnswers) {
  const auto answer = [](const std::string& request) {
    TCardInfo info = Parsed(request, Extent::kIdentity).value();
    info.VendorID = 24;
    info.SysCode = "东区";
    info.CardID = "<\"&\x01";
    return info.WriteResult(request, Extent::kIdentity);
  };
  EXPECT_EQ(
      answer("<?xml version='1.0' encoding='GBK'?>\r\n<CardInfo VendorID='0' By=' 王&amp;'>\r\n"
             " <!-- note --><Own k='1'>a<![CDATA[<b]]></Own>\r\n</CardInfo>"),
      "<Result ID=\"1\" Message=\"ok\"> \n\r"
      "<CardInfo VendorID=\"24\" By=\" 王&amp;\" CardID=\"&lt;&quot;&amp;\uFFFD\" "
      "SysCode=\"东区\" NewArea=\"0\"><Own k=\"1\">a&lt;b</Own></CardInfo>\r\n"
      "\n\r </Result> ");
  EXPECT_EQ(answer(R"({"VendorID": "0", "By": 1})"),
            R"({"CardID":"<\"&\u0001","SysCode":"东区","NewArea":"0","VendorID":"24","Result":1})");
}

TEST_F(Request, MeterAnswersUpdateTheRequest) {
  for (const Notation n : {kXml, kJson}) {
    const std::string request = CardRequest(n, {}, {{{"Own", "kept"}}});
    TCardInfo info = Parsed(request).value();
    TMeterInfo& meter = info.Meters[0];
    meter.TradeTimes = 4;
    meter.AlertLevel1 = 21;
    meter.AlertLevel2 = 11;
    meter.TotalDosage = 0.1 + 0.2;
    meter.Surplus = -1.5;
    meter.Runstats = 2;
    meter.WriteKey = "K";
    meter.MetStatus = " 窃电|";
    meter.fUseTotal = 7;
    meter.LastBuyQty = 8;
    meter.HoardQty = 9;
    meter.Overdraft = 99;
    const std::string answer = info.WriteResult(request, Extent::kMeters);
    EXPECT_EQ(IdOf(answer), 1);
    for (const auto& [key, value] : Keys{{"TradeTimes", "4"},
                                         {"AlertLevel1", "21"},
                                         {"AlertLevel2", "11"},
                                         {"CurrentLoad", "8800"},
                                         {"TotalDosage", "0.3"},
                                         {"Surplus", "-1.5"},
                                         {"Runstats", "2"},
                                         {"WriteKey", "K"},
                                         {"MetStatus", " 窃电|"},
                                         {"fUseTotal", "7"},
                                         {"LastBuyQty", "8"},
                                         {"HoardQty", "9"},
                                         {"Overdraft", "0"},
                                         {"Own", "kept"},
                                         {"CardID", "001-0000012345"}}) {
      EXPECT_EQ(ValueIn(answer, key), value) << key << " in " << answer;
    }
    meter.Surplus = NAN;
    EXPECT_ANY_THROW(info.WriteResult(request, Extent::kMeters));
  }
}

TEST_F(Request, FunctionCards) {
  for (const Notation n : {kXml, kJson}) {
    SCOPED_TRACE(n);
    TfuncCard c;
    ASSERT_TRUE(c.Parse(FunctionRequest(n, {{"MeterCode", "表1"}})));
    EXPECT_EQ(tuple(c.Json, c.VendorID, c.HeadID, c.SysCode, c.CardFunc, c.WaterNo, c.MeterCode,
                    c.CurrentLoad, c.AlertLevel1, c.AlertLevel2, c.HoardQty, c.Overdraft),
              tuple(n == kJson, 1, 103, "7", 2, 3, "表1", 4400, 30, 15, 500.5, 2.5));
    EXPECT_EQ(tuple(c.IniAmount, c.meterMode, c.price1, c.price2, c.price3, c.price4, c.amount1,
                    c.amount2, c.amount3, c.freezdate, c.times, c.datetime),
              tuple(40, 4, 1.25, 2.25, 3.25, 4.25, 100, 200, 300, "0105", 5, 45293.25));

    for (const auto& [key, value] : FunctionKeys(n, {})) {
      EXPECT_FALSE(c.Parse(FunctionRequest(n, {{key, kAbsent}}))) << key;
    }
    for (const auto& [key, value] :
         Keys{{"VendorID", "257"}, {"CardFunc", "258"}, {"HeadID", "4294967399"}}) {
      EXPECT_FALSE(c.Parse(FunctionRequest(n, {{key, value}}))) << key;
    }
    EXPECT_EQ(c.Parse(FunctionRequest(n, {{"AlertLevel1", "12.5"}})), n == kJson);
    EXPECT_EQ(c.AlertLevel1, n == kJson ? 12 : 30);
  }
  EXPECT_FALSE(TfuncCard().Parse("<?xml version='1.0'?>" + FunctionRequest(kXml, {})));
}

}  // namespace
}  // namespace vorn::test
