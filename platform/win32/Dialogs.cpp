#include "platform/Dialogs.h"

#include <windows.h>

#include <string>

#include "platform/win32/Font.h"
#include "platform/win32/HostWindow.h"
#include "platform/win32/Wide.h"

namespace vorn::platform {
namespace {

constexpr int kClientWidth = 224;
constexpr int kClientHeight = 151;
constexpr int kButtonWidth = 166;
constexpr int kUpperButton = 101;
constexpr int kLowerButton = 102;

struct ChoiceWindow {
  std::wstring caption;
  std::wstring upper;
  std::wstring lower;
  HFONT font;
};

// The header of a dialog without menu, class, caption or controls: they are added in pixels when
// it opens, where a template would measure them in units of the system's font.
struct alignas(DWORD) EmptyDialog {
  DLGTEMPLATE header{.style = WS_POPUP | WS_CAPTION,
                     .dwExtendedStyle = WS_EX_TOPMOST,
                     .cdit = 0,
                     .x = 0,
                     .y = 0,
                     .cx = 0,
                     .cy = 0};
  WORD menu = 0;
  WORD window_class = 0;
  WORD caption = 0;
};

void AddButton(HWND dialog, int id, const std::wstring& text, int top, int height, HFONT font) {
  HWND button = CreateWindowW(L"BUTTON", text.c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP,
                              (kClientWidth - kButtonWidth) / 2, top, kButtonWidth, height, dialog,
                              reinterpret_cast<HMENU>(id), ThisModule(), nullptr);
  SendMessageW(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}

void LayOut(HWND dialog, const ChoiceWindow& content) {
  SetWindowTextW(dialog, content.caption.c_str());
  AddButton(dialog, kUpperButton, content.upper, 21, 45, content.font);
  AddButton(dialog, kLowerButton, content.lower, 86, 44, content.font);

  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, GetWindowLongW(dialog, GWL_STYLE), FALSE,
                     GetWindowLongW(dialog, GWL_EXSTYLE));
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  SetWindowPos(dialog, HWND_TOPMOST, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
               (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_SHOWWINDOW);
  SetForegroundWindow(dialog);
  SetFocus(GetDlgItem(dialog, kUpperButton));
}

INT_PTR CALLBACK ChoiceProcedure(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_INITDIALOG) {
    LayOut(dialog, *reinterpret_cast<const ChoiceWindow*>(lparam));
    return FALSE;
  }
  const int id = LOWORD(wparam);
  if (message == WM_COMMAND && (id == kUpperButton || id == kLowerButton)) {
    EndDialog(dialog, id);
    return TRUE;
  }
  if (message == WM_CLOSE) {
    EndDialog(dialog, 0);
    return TRUE;
  }
  return FALSE;
}

int ShowMessageBox(std::string_view text, std::string_view caption, UINT style) {
  return MessageBoxW(HostMainWindow(), ToWide(text).c_str(), ToWide(caption).c_str(),
                     style | MB_TASKMODAL);
}

}  // namespace

void ShowInformation(std::string_view text, std::string_view caption) {
  ShowMessageBox(text, caption, MB_OK | MB_ICONINFORMATION);
}

bool AskYesNo(std::string_view text, std::string_view caption) {
  return ShowMessageBox(text, caption, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

Choice AskChoice(std::string_view caption, std::string_view upper, std::string_view lower) {
  const Font font = BoldChineseFont(L"宋体", 17);
  const ChoiceWindow content{ToWide(caption), ToWide(upper), ToWide(lower), font.get()};

  HWND host = HostMainWindow();
  if (host != nullptr && IsIconic(host)) ShowWindow(host, SW_RESTORE);

  const EmptyDialog dialog;
  switch (DialogBoxIndirectParamW(ThisModule(), &dialog.header, host, ChoiceProcedure,
                                  reinterpret_cast<LPARAM>(&content))) {
    case kUpperButton:
      return Choice::kUpper;
    case kLowerButton:
      return Choice::kLower;
    default:
      return Choice::kNone;
  }
}

}  // namespace vorn::platform
