#include "platform/PromptWindow.h"

#include <utility>

#include "simulator/Machine.h"

namespace vorn::platform {

using sim::Machine;

void ProcessMessages() {
  ++Machine().message_rounds;
  if (Machine().prompt_timer) Machine().prompt_timer();
  if (Machine().host_message) std::exchange(Machine().host_message, {})();
}

struct PromptWindow::Native {
  Duration next_step;
};

PromptWindow::PromptWindow(std::string_view text, Duration interval,
                           std::function<std::string()> next_text)
    : native_(std::make_unique<Native>(Native{Elapsed() + interval})) {
  Machine().prompts.emplace_back(text);
  Machine().prompt_timer = [this, interval, next = std::move(next_text)] {
    if (Elapsed() < native_->next_step) return;
    native_->next_step += interval;
    Machine().prompts.push_back(next());
  };
}

PromptWindow::~PromptWindow() { Machine().prompt_timer = nullptr; }

}  // namespace vorn::platform
