#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "touchcard/OneWire.h"
#include "touchcard/Order.h"
#include "touchcard/RecordParser.h"
#include "touchcard/Records.h"

namespace vorn::touchcard {

enum class TMCardType : int32_t { Unknown = -1, DS1991 = 0, DS1961 = 1 };

// What the engine knows of the last card.
struct CardFields : RecordValues {
  std::string 用户卡号;  // The ROM number in hexadecimal, its family code last.
  std::string 水表帐号;
  std::string 累计购水量;  // No record carries it.
  CardStamp stamp;
};

// The card engine. An operation that fails answers false and leaves its reason in Informatiom();
// a run-time error is thrown. A writer answers true only once it has read its record back, and
// refuses what it cannot write before it changes the card. Texts are UTF-8.
//
// TMCard.cpp has the access to the devices, and TMCardWriters.cpp what goes on each kind of card.
class TMCard {
 public:
  TMCard() = default;
  ~TMCard();
  TMCard(const TMCard&) = delete;
  TMCard& operator=(const TMCard&) = delete;

  const CardFields& fields() const { return fields_; }
  const std::string& Informatiom() const { return informatiom_; }
  TMCardType 卡型号() const;
  void SetMyAuthCode(std::string_view code) { fields_.MyAuthCode = code; }

  // The system code that every engine of this thread puts into its records.
  static void Set系统授权代码(std::string_view code);

  // Opens the adapter, until the engine ends. Code and version go into the card stamp.
  bool InitDevice(std::string_view 管理系统代码, std::string_view 管理系统版本号);

  // 0 no device, 1 a device is present, 2 anything else.
  int16_t Search();

  // True when there is a device, whatever it holds.
  bool 读卡();

  // For a caller that writes back what it has read. Nothing checks the bytes on the wire, so this
  // reads twice, and answers false when a bad contact made the two differ.
  bool ReadReliably();

  // Sets the identifier and password of a DS1991 subkey, which erases its data.
  bool InitCard(int16_t SubKeyNum, std::string_view SubKeyID, std::string_view SubKeyPassWord);

  bool 写开户卡(std::string_view 水表类型, std::string_view 水表口径, std::string_view 水表帐号,
                std::string_view 报警水量, std::string_view 预购水量, std::string_view 透支用水量);
  bool 写水量卡(int32_t 预购水量, bool 表具过零响应);
  bool 补办用户卡(std::string_view 水表帐号);

  bool 写验表卡();
  bool 写校表卡();
  bool 写稽核卡();
  bool 写销户卡();
  bool 写报警水量卡(int16_t 报警水量);
  bool 写测试卡(int16_t 使用次数);
  bool 写能量管理卡(std::string_view 水表类型, int16_t 允许电池报警次数, bool 低电压关阀否);
  bool 写关电卡();
  bool 写排障卡();
  bool 写参数卡(std::string_view 参数);
  bool 写参数稽核卡();
  bool 写修改密钥卡(std::string_view 新密钥, int16_t 版本号);

  // Empty when the arguments are refused.
  std::string 生成银行数据串(int32_t 预购水量, bool 表具过零响应);
  std::string 生成银行数据管理数据串(int32_t 预购水量, std::string_view 水表类型,
                                     int16_t 允许电池报警次数, bool 低电压关阀否,
                                     bool 表具过零响应);
  void 银行数据串分析(std::string_view POS数据串);

 private:
  static std::string SystemCode();

  // Runs an operation from an empty Informatiom. False when it ended in a Failure.
  bool Attempt(const std::function<void()>& operation);

  // False when the ROM number did not arrive whole.
  bool Identify();
  void IdentifyForInitCard();
  void IdentifyForWrite();
  void ReadCard();
  std::optional<Content> ReadContent();
  void ReadCardStamp();
  void WriteScratchpadText(std::string_view text);
  void WipeScratchpad();
  void Parse(std::string_view card_text);
  // The system code from which the check of this record starts.
  static std::string CheckCode(std::string_view record);
  RecordSource Source() const;
  void ClearCardFields();

  const Content& Choose(const Order& order) const;
  const Content& Examine(const Order& order);
  void SetIdentifier(const Order& order);
  // `mismatch` is the writer's text for a card that does not hold what was written.
  void Deliver(const Content& content, std::string_view mismatch = kWriteError);
  void RequireStillThere();
  void RequireWritten(const Content& written, const Content& found,
                      std::string_view mismatch = kWriteError) const;

  bool WriteServiceCard(std::string_view success_text, const std::function<Order()>& compose);
  Order WaterOrder(int32_t amount, bool zero_crossing) const;
  std::string BankString(int32_t amount, bool zero_crossing,
                         const std::function<std::string(std::string)>& compose_head);

  OneWire bus_;
  std::string management_code_;
  std::string management_version_;
  CardFields fields_;
  Content last_read_;
  std::string informatiom_;
};

}  // namespace vorn::touchcard
