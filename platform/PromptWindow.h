// Keeping the user informed, and the host alive, during a long wait.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Clock.h"

namespace vorn::platform {

// Dispatches the window messages that wait for this thread, which can re-enter the host. A quit
// message is left for the host's own loop.
void ProcessMessages();

// One line of large red text in a strip over the host's main window, shown for as long as this
// lives. While messages are processed, `next_text` gives it a new text once every `interval`.
class PromptWindow {
 public:
  PromptWindow(std::string_view text, Duration interval, std::function<std::string()> next_text);
  ~PromptWindow();
  PromptWindow(const PromptWindow&) = delete;
  PromptWindow& operator=(const PromptWindow&) = delete;

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace vorn::platform
