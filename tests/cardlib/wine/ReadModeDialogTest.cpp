// The window in which the clerk chooses between an infrared and a wireless meter.
#include <windows.h>

#include <utility>

#include "platform/Dialogs.h"
#include "tests/support/Support.h"

namespace vorn::test {
namespace {

using platform::Choice;

// Null closes the window.
const wchar_t* button_to_press = nullptr;

void CALLBACK Answer(HWND /*window*/, UINT /*message*/, UINT_PTR timer, DWORD /*time*/) {
  HWND dialog = FindWindowW(nullptr, L"请选择所读卡型");
  if (dialog == nullptr) return;
  KillTimer(nullptr, timer);

  RECT client{};
  GetClientRect(dialog, &client);
  EXPECT_EQ(std::pair(client.right, client.bottom), std::pair(224L, 151L));
  EXPECT_TRUE(IsWindowVisible(dialog));

  HWND button = button_to_press != nullptr
                    ? FindWindowExW(dialog, nullptr, L"BUTTON", button_to_press)
                    : nullptr;
  PostMessageW(button != nullptr ? button : dialog, button != nullptr ? BM_CLICK : WM_CLOSE, 0, 0);
}

TEST(ReadModeDialog, GivesTheButtonThatWasPressed) {
  const std::pair<const wchar_t*, Choice> cases[] = {
      {L"红   外", Choice::kUpper}, {L"无   线", Choice::kLower}, {nullptr, Choice::kNone}};
  for (const auto& [button, choice] : cases) {
    button_to_press = button;
    SetTimer(nullptr, 0, 50, Answer);
    EXPECT_EQ(platform::AskChoice("请选择所读卡型", "红   外", "无   线"), choice);
  }
}

}  // namespace
}  // namespace vorn::test
