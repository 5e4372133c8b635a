#include <gtest/gtest.h>

#include "touchcard/CardText.h"
#include "touchcard/RecordParser.h"

namespace vorn::touchcard {
namespace {

// The kind, the meter's generation and every other value that is there.
std::string Shown(const RecordValues& v) {
  std::string text = v.卡的类型 + " " + v.表具类型;
  const auto on = [](bool set) { return std::string(set ? "on" : ""); };
  const std::pair<const char*, std::string> values[] = {
      {"water", v.卡内水量},       {"alarm", v.报警水量},         {"left", v.表内余水量},
      {"check", v.表具自检代码},   {"used", v.累计用水量},        {"account", v.表内帐号},
      {"battery", v.电池报警限量}, {"mode", on(v.电池管理模式)},  {"valve", v.阀门状态},
      {"magnet", v.磁干扰次数},    {"overdraft", v.可透支水量},   {"tests", v.测试卡有效次数},
      {"new", on(v.更换卡指令)},   {"close", on(v.控制关阀指令)}, {"limit", v.强制关阀限量},
      {"zero", on(v.过零响应命令)}};
  for (const auto& [name, value] : values) {
    if (!value.empty()) text.append(" ").append(name).append("=").append(value);
  }
  return text;
}

TEST(RecordParser, ReadsEveryKindOfRecord) {
  const std::string ones(47, '1');
  const struct {
    std::string record;
    std::string values;
    RecordSource source = {};
  } cases[] = {
      {"XXX", "校表卡 0"},
      {"YYY", "验表卡 0"},
      {"G", "关电卡 0"},
      {"P12", "参数调校卡 0"},
      {"S", "参数稽核卡 0"},
      {"s", "参数稽核返回卡 0"},
      {"JJJ", "稽核卡 0"},
      {"RRR", "销户卡 0"},
      {"A", "不能识别的卡 0"},
      {"", "不能识别的卡 0"},
      {"W15 ", "报警水量卡 0 alarm=15"},
      {"W" + ones + "1", " 0 alarm=" + ones},
      {"CD", "测试卡 0 tests=3"},
      {"K12K300Q87654321T5N", "开户卡 0 water=300 alarm=12 overdraft=5"},
      {"KQ1", "开户卡 0"},
      {"j-15TE0T120I2345G1  ", "稽核返回卡 0 left=-15 check=正常 used=120 account=2345 valve=阀开"},
      {"j7TE5B30G0MÿZ4",
       "稽核返回卡 0 left=7 check=电池报警 battery=30 valve=阀关 magnet=255 overdraft=4"},
      {"r7TE6T8B30", "销户返回卡 0 alarm=30 left=7 check=外磁干扰 used=8"},
      {"r7TE1I5B30", "销户返回卡 0 left=7 check=内存错"},
      {"jTE2GZ4", "稽核返回卡 0 check=开阀错"},
      {"jTE9T5", "稽核返回卡 0"},
      {"jT5", "不能识别的卡 0"},
      {"B10D", "电池管理卡 0 battery=10"},
      {"BBB", "电池管理卡 0 mode=on"},
      {"B10B25LN", "水量卡 0 water=25 battery=10 mode=on"},
      {"B10X", "不能识别的卡 0 battery=10"},
      {"B" + ones, "排障卡 0 battery=" + ones},
      {"kE3", "空卡 0 check=关阀错"},
      {"E9Y5", "空卡 0", {.has_function_version = true}},
      {"E0  ", "空卡 2 check=正常"},
      {"E4Y12", "空卡 3 left=12 check=累计过零"},
      {"E0Y-12T3", "空卡 4 left=-12 check=正常 used=3"},
      {"E0Y12T3B5G1M\2", "空卡 5 alarm=5 left=12 check=正常 used=3 valve=阀开 magnet=2"},
      {"E0T3Z9", "空卡 4 check=正常 used=3 overdraft=9"},
      {"E0T3", "空卡 4 check=正常 used=3", {.has_function_version = true}},
      {"E0T3G2", "空卡 5 check=正常 used=3", {.has_function_version = true}},
      {"120B10BHL", "水量卡 0 water=120 battery=10 mode=on new=on zero=on"},
      {"120B10BHL", "水量卡 0 water=120", {.is_ds1961 = true}},
      {"120G\5LN", "水量卡 0 water=120 close=on limit=5 zero=on"},
      {"120B10L", "不能识别卡的类型 0 water=120 battery=10"},
      {ones + "1L", "水量卡 0 water=1" + ones},
  };
  // One set of values for all: nothing may be carried over but the last account's system code.
  RecordValues values;
  for (const auto& c : cases) {
    ParseCardRecord(c.record, c.source, values);
    EXPECT_EQ(Shown(values), c.values) << c.record;
    if (c.record.starts_with("K12")) {
      EXPECT_EQ(values.MyAuthCode, "87654321");
    }
  }
  EXPECT_EQ(values.MyAuthCode, "1");
}

TEST(RecordParser, ATextThatEndsWhereACodeIsWantedIsAnError) {
  RecordValues values;
  for (const char* record : {"C", "25G", "E0M", "j1TE0M"}) {
    EXPECT_THROW(ParseCardRecord(record, {}, values), InvalidArgument) << record;
  }
}

}  // namespace
}  // namespace vorn::touchcard
