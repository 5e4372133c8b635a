#include "cardlib/reader/ufrmSelectReadMode.h"

#include "platform/Dialogs.h"

namespace vorn::cardlib {

ReadMode SelectReadMode() {
  const platform::Choice choice = platform::AskChoice("请选择所读卡型", "红   外", "无   线");
  if (choice == platform::Choice::kNone) return ReadMode::kAsk;
  return choice == platform::Choice::kUpper ? ReadMode::kInfrared : ReadMode::kWireless;
}

}  // namespace vorn::cardlib
