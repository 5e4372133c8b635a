#include "touchcard/Tessmeter.h"

#include <map>
#include <mutex>
#include <thread>
#include <tuple>
#include <utility>

#include "common/Text.h"
#include "touchcard/CardText.h"
#include "touchcard/Keys.h"
#include "touchcard/TMCard.h"

namespace vorn::touchcard {
namespace {

constexpr std::string_view kReadFailed = "读卡失败，请重试！";

// In a table, because a thread_local with a destructor would outlive an unloaded DLL.
std::shared_ptr<TMCard> EngineOfThisThread() {
  static std::mutex mutex;
  static std::map<std::thread::id, std::weak_ptr<TMCard>> engines;
  const std::lock_guard lock(mutex);
  std::erase_if(engines, [](const auto& entry) { return entry.second.expired(); });
  std::weak_ptr<TMCard>& entry = engines[std::this_thread::get_id()];
  std::shared_ptr<TMCard> engine = entry.lock();
  if (!engine) entry = engine = std::make_shared<TMCard>();
  return engine;
}

template <class Number>
Number Fit(int64_t value) {
  if (!std::in_range<Number>(value)) throw Overflow();
  return static_cast<Number>(value);
}

// A quantity of a record: digits with an optional sign. One without digits counts as 0.
int64_t Quantity(std::string_view text) {
  if (text.empty() || text == "-") return 0;
  const auto value = ParseInt32(text);
  if (!value) throw Overflow();
  return *value;
}

std::string IfAboveZero(int16_t value) { return value > 0 ? std::to_string(value) : ""; }

std::string Or(const std::string& text, const char* fallback) {
  return text.empty() ? fallback : text;
}

void StoreSystemCode() { TMCard::Set系统授权代码(ConfiguredSystemCode()); }

}  // namespace

TMCard& Tessmeter::Engine() {
  if (!engine_) engine_ = EngineOfThisThread();
  return *engine_;
}

bool Tessmeter::Fail(std::string_view reason) {
  ErrorInfo = reason;
  return false;
}

template <class Operation>
bool Tessmeter::Trapped(Operation operation) {
  try {
    return operation(Engine());
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
}

bool Tessmeter::InitControl() {
  return Trapped(
      [&](TMCard& engine) { return engine.InitDevice("", "") || Fail(engine.Informatiom()); });
}

bool Tessmeter::ReadCard() {
  return Trapped([&](TMCard& engine) { return ShowCard(engine) || Fail(engine.Informatiom()); });
}

bool Tessmeter::ShowCard(TMCard& engine) {
  if (!engine.读卡()) return false;
  const CardFields& card = engine.fields();
  const auto number = [](std::string_view text) { return Fit<int16_t>(Quantity(text)); };
  std::tie(CardWater, AlertWaterNum, RemainNum, TotalNum) =
      std::tuple(number(card.卡内水量), number(card.报警水量), number(card.表内余水量),
                 number(card.累计用水量));
  MeterType = card.卡的类型;
  MeterCode = card.水表帐号;
  MeterStat = card.表具自检代码;
  GateState = card.阀门状态;
  if (MeterType == kAuditReturnCard) ReturnMeterCode = card.表内帐号;
  return true;
}

bool Tessmeter::DeleteWater(std::string_view code, std::string_view type, int16_t size,
                            int16_t amount) {
  if (amount < 0) return Fail(kWriteError);
  TMCard& engine = Engine();
  StoreSystemCode();
  if (!engine.ReadReliably()) return Fail(kReadFailed);
  const CardFields& card = engine.fields();
  const auto rest = Fit<int32_t>(Quantity(card.卡内水量) - amount);
  if (rest < 0) return Fail("卡内水量小于删除水量，不能完成删除水量操作！");
  if (card.卡的类型 == kAccountCard) {
    return engine.写开户卡(type, std::to_string(size), code, Or(card.报警水量, "1"),
                           std::to_string(rest), Or(card.可透支水量, "0"));
  }
  return rest == 0 ? engine.补办用户卡(code) : engine.写水量卡(rest, false);
}

bool Tessmeter::WriteNewMeter(std::string_view type, int16_t size, std::string_view code,
                              int16_t alarm, int16_t prepurchase, int16_t overdraft) {
  return Trapped([&](TMCard& engine) {
    if (!engine.读卡()) return Fail(kReadFailed);
    StoreSystemCode();
    return engine.写开户卡(type, std::to_string(size), code, IfAboveZero(alarm),
                           IfAboveZero(prepurchase), IfAboveZero(overdraft));
  });
}

bool Tessmeter::WriteUserCard(std::string_view code) {
  // The caller may well pass our own MeterCode, which the read replaces.
  const std::string account(code);
  StoreSystemCode();
  // The read only refreshes the properties. Its failure is none of the call's: the write finds the
  // card again itself, and answers for it, leaving ErrorInfo as it was when it fails.
  Trapped([&](TMCard& engine) { return ShowCard(engine); });
  return Engine().补办用户卡(account);
}

bool Tessmeter::SaleWater(int16_t& amount) {
  return Trapped([&](TMCard& engine) {
    if (!engine.ReadReliably()) return Fail(kReadFailed);
    StoreSystemCode();
    amount = Fit<int16_t>(Quantity(engine.fields().卡内水量) + amount);
    if (engine.fields().卡的类型 != kAccountCard) return engine.写水量卡(amount, false);
    if (MeterType == "A" || MeterType == "B") return Fail("A或B型表不能一次开户售水");
    ErrorCode = "01";
    return Fail("本卡为开户卡，请使用开户售水函数");
  });
}

bool Tessmeter::WriteTM_CancelAccountCard() {
  return Trapped([](TMCard& engine) { return engine.写销户卡(); });
}

bool Tessmeter::WriteTM_TestCard(int16_t count) {
  return Trapped([&](TMCard& engine) { return engine.写测试卡(count); });
}

bool Tessmeter::WriteTM_AuditCard() {
  return Trapped([](TMCard& engine) { return engine.写稽核卡(); });
}

bool Tessmeter::WriteTM_BatteryCard() {
  return Trapped([](TMCard& engine) { return engine.写排障卡(); });
}

}  // namespace vorn::touchcard
