// Modal questions and notices, shown from the caller's thread.
#pragma once

#include <string_view>

namespace vorn::platform {

// A message box with an information icon and an OK button.
void ShowInformation(std::string_view text, std::string_view caption);

// A question box owned by the host's main window. True for Yes.
bool AskYesNo(std::string_view text, std::string_view caption);

enum class Choice { kNone, kUpper, kLower };

// A small window in the middle of the screen, always on top, with two large buttons one above the
// other. kNone when it was closed in some other way.
Choice AskChoice(std::string_view caption, std::string_view upper, std::string_view lower);

}  // namespace vorn::platform
