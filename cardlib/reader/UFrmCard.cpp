#include "cardlib/reader/UFrmCard.h"

namespace vorn::cardlib {
namespace {

constexpr char kPrompt[] = "请按键";
constexpr std::chrono::milliseconds kStepInterval{200};
constexpr size_t kMostArrows = 7;

}  // namespace

TFrmCard::TFrmCard() : window_(kPrompt, kStepInterval, [this] { return TimerTimer(); }) {}

std::string TFrmCard::TimerTimer() {
  step_ = step_ % kMostArrows + 1;
  return kPrompt + std::string(step_, '>');
}

}  // namespace vorn::cardlib
