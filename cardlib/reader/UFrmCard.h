#pragma once

#include <string>

#include "platform/PromptWindow.h"

namespace vorn::cardlib {

// Asks the user to press the meter's key, for as long as it lives.
class TFrmCard {
 public:
  TFrmCard();

 private:
  std::string TimerTimer();

  size_t step_ = 0;
  platform::PromptWindow window_;
};

}  // namespace vorn::cardlib
