#pragma once

#include <string>
#include <string_view>

namespace vorn::touchcard {

// The kinds of card that the library itself has to tell apart.
constexpr std::string_view kAccountCard = "开户卡";
constexpr std::string_view kWaterCard = "水量卡";
constexpr std::string_view kEmptyCard = "空卡";
constexpr std::string_view kAuditReturnCard = "稽核返回卡";
constexpr std::string_view kUnknownCard = "不能识别的卡";

constexpr std::string_view kBatteryAlarm = "电池报警";

// What a card record says. A value that it does not carry is empty.
struct RecordValues {
  std::string 卡的类型;
  std::string 表具类型;
  std::string 卡内水量;
  std::string 报警水量;
  std::string 累计用水量;
  std::string 表内余水量;
  std::string 可透支水量;
  std::string 阀门状态;
  std::string 表内帐号;
  std::string 电池报警限量;
  std::string 表具自检代码;
  std::string 测试卡有效次数;
  std::string 强制关阀限量;
  std::string 磁干扰次数;
  bool 电池管理模式 = false;
  bool 更换卡指令 = false;
  bool 控制关阀指令 = false;
  bool 过零响应命令 = false;

  // The system code of the last account record: other records leave it as it is.
  std::string MyAuthCode;
};

// What the reading of a record depends on besides its text.
struct RecordSource {
  bool is_ds1961 = false;
  bool has_function_version = false;  // The meter has put its version into the card stamp.
};

// Neither time stamp nor CRC is checked. A bad field ends the parse with the values read so far,
// and a text that ends where a character's code is wanted throws.
void ParseCardRecord(std::string_view utf8, const RecordSource& source, RecordValues& values);

}  // namespace vorn::touchcard
