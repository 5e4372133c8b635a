#include "touchcard/RecordParser.h"

#include <array>
#include <utility>

#include "platform/CodePage.h"
#include "touchcard/CardText.h"
#include "touchcard/MultiKey.h"

namespace vorn::touchcard {
namespace {

constexpr std::array<std::string_view, 7> kSelfCheckTexts{
    "正常", "内存错", "开阀错", "关阀错", "累计过零", kBatteryAlarm, "外磁干扰"};

// The records that are only their kind letter.
constexpr std::pair<char16_t, std::string_view> kPlainKinds[] = {
    {'X', "校表卡"},     {'Y', "验表卡"},         {'G', "关电卡"}, {'P', "参数调校卡"},
    {'S', "参数稽核卡"}, {'s', "参数稽核返回卡"}, {'J', "稽核卡"}, {'R', "销户卡"}};

// Walks along a record. Once it has ended, it finds no further tag or digit.
class Parser {
 public:
  Parser(std::string_view utf8, const RecordSource& source, RecordValues& values)
      : text_(platform::ToUtf16(utf8)), source_(source), values_(values) {}

  void Parse() {
    if (AtDigit()) return WaterRecord();
    if (Take('K')) return AccountRecord();
    if (Take('E')) return EmptyCardRecord();
    if (Take('B')) return BatteryRecord();
    if (Take('j')) return ReturnRecord(/*is_audit=*/true);
    if (Take('r')) return ReturnRecord(/*is_audit=*/false);
    if (Take('W')) {
      Digits(values_.报警水量);
      if (!ended_) values_.卡的类型 = "报警水量卡";
    } else if (Take('C')) {
      values_.卡的类型 = "测试卡";
      values_.测试卡有效次数 = std::to_string(Code() - 'A');
    } else if (Take('k')) {
      values_.卡的类型 = kEmptyCard;
      if (Take('E')) SelfCheckText();
    } else {
      values_.卡的类型 = PlainKind();
    }
  }

 private:
  std::string_view PlainKind() {
    for (const auto& [letter, kind] : kPlainKinds) {
      if (Take(letter)) return kind;
    }
    return kUnknownCard;
  }

  void WaterRecord() {
    values_.卡的类型 = kWaterCard;
    Digits(values_.卡内水量);
    if (!source_.is_ds1961 && Take('B')) BatteryField("不能识别卡的类型");
    values_.更换卡指令 = Take('H');
    values_.控制关阀指令 = Take('G');
    if (values_.控制关阀指令) values_.强制关阀限量 = std::to_string(Code());
    values_.过零响应命令 = Take('L');
  }

  void AccountRecord() {
    values_.卡的类型 = kAccountCard;
    Digits(values_.报警水量);
    if (Take('K')) Digits(values_.卡内水量);
    if (Take('Q')) {
      values_.MyAuthCode = platform::FromUtf16(text_.substr(at_, 8));
      Advance(8);
    }
    if (Take('T')) Digits(values_.可透支水量);
  }

  void BatteryRecord() {
    values_.卡的类型 = "排障卡";
    if (!BatteryField(kUnknownCard)) return;
    values_.卡的类型 = AtDigit() ? kWaterCard : "电池管理卡";
    Digits(values_.卡内水量);
  }

  // What a meter writes on an audit card or a cancel-account card.
  void ReturnRecord(bool is_audit) {
    values_.卡的类型 = kUnknownCard;
    Remainder();
    if (!Take('T') || !Take('E')) return;
    values_.卡的类型 = is_audit ? kAuditReturnCard : "销户返回卡";
    if (!SelfCheckText()) return;
    if (Take('T')) Digits(values_.累计用水量);
    if (is_audit && Take('I')) Digits(values_.表内帐号);
    if (Take('B')) Digits(is_audit ? values_.电池报警限量 : values_.报警水量);
    ValveAndMagnet();
    if (Take('Z')) Digits(values_.可透支水量);
  }

  // What a meter leaves on a user card. The fields that it writes tell its generation.
  void EmptyCardRecord() {
    std::string& type = values_.表具类型;
    values_.卡的类型 = kEmptyCard;
    if (!SelfCheckText()) return;
    type = "2";
    if (Take('Y')) type = Remainder() ? "4" : "3";
    if (Take('T')) {
      if (type != "4") type = "5";
      Digits(values_.累计用水量);
    }
    if (Take('B')) Digits(values_.报警水量);
    ValveAndMagnet();
    if (Take('Z')) {
      type = "4";
      Digits(values_.可透支水量);
    }
    if (!ended_ && source_.has_function_version) type = "4";
  }

  // The limit and the mode letter. Another letter makes the card one of `bad_kind`.
  bool BatteryField(std::string_view bad_kind) {
    Digits(values_.电池报警限量);
    if (ended_) return false;
    values_.电池管理模式 = Take('B');
    if (values_.电池管理模式 || Take('D')) return true;
    values_.卡的类型 = bad_kind;
    ended_ = true;
    return false;
  }

  // True when it is negative.
  bool Remainder() {
    const bool negative = Take('-');
    if (negative) values_.表内余水量 = "-";
    Digits(values_.表内余水量);
    return negative;
  }

  void ValveAndMagnet() {
    if (Take('G')) {
      values_.阀门状态 = Take('0') ? "阀关" : Take('1') ? "阀开" : "";
      ended_ = values_.阀门状态.empty();
    }
    if (Take('M')) values_.磁干扰次数 = std::to_string(Code());
  }

  bool SelfCheckText() {
    for (size_t i = 0; i < kSelfCheckTexts.size(); ++i) {
      if (!Take(static_cast<char16_t>('0' + i))) continue;
      values_.表具自检代码 = kSelfCheckTexts[i];
      return true;
    }
    return false;
  }

  bool HasMore() const { return !ended_ && at_ < text_.size(); }
  bool AtDigit() const { return HasMore() && text_[at_] >= '0' && text_[at_] <= '9'; }

  bool Take(char16_t tag) {
    if (!HasMore() || text_[at_] != tag) return false;
    ++at_;
    return true;
  }

  void Digits(std::string& value) {
    for (; AtDigit(); Advance(1)) value += static_cast<char>(text_[at_]);
  }

  int Code() {
    if (!HasMore()) throw InvalidArgument();
    const int code = text_[at_];
    Advance(1);
    return code;
  }

  // A value that takes the record's last position ends the parse, however long the text is.
  void Advance(size_t count) {
    at_ += count;
    ended_ = at_ >= kRecordSize;
  }

  std::u16string text_;
  RecordSource source_;
  RecordValues& values_;
  size_t at_ = 0;
  bool ended_ = false;
};

}  // namespace

void ParseCardRecord(std::string_view utf8, const RecordSource& source, RecordValues& values) {
  RecordValues fresh;
  fresh.表具类型 = "0";
  fresh.MyAuthCode = values.MyAuthCode;
  values = std::move(fresh);
  Parser(utf8, source, values).Parse();
}

}  // namespace vorn::touchcard
