#include "platform/PromptWindow.h"

#include <windows.h>

#include <optional>
#include <utility>

#include "common/Refusal.h"
#include "platform/win32/Font.h"
#include "platform/win32/HostWindow.h"
#include "platform/win32/Timeout.h"
#include "platform/win32/Wide.h"

namespace vorn::platform {
namespace {

// A window that never validates itself would otherwise keep the loop going for ever.
constexpr int kMostMessages = 1000;

constexpr wchar_t kWindowClass[] = L"TFrmCard";
constexpr int kBorder = 5;
constexpr int kWidth = 213 + 2 * kBorder;
constexpr int kHeight = 32 + 2 * kBorder;
constexpr COLORREF kRed = RGB(255, 0, 0);

POINT CentreOfHost() {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (HWND host = HostMainWindow(); host != nullptr && !IsIconic(host)) GetWindowRect(host, &area);
  return {(area.left + area.right) / 2, (area.top + area.bottom) / 2};
}

}  // namespace

void ProcessMessages() {
  std::optional<int> exit_code;
  MSG message{};
  for (int i = 0; i < kMostMessages && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (message.message == WM_QUIT) {
      exit_code = static_cast<int>(message.wParam);
    } else {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  if (exit_code) PostQuitMessage(*exit_code);
}

struct PromptWindow::Native {
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    auto* self = reinterpret_cast<Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self != nullptr && message == WM_PAINT) return self->Paint();
    if (self != nullptr && message == WM_TIMER) return Guarded(0, [&] { return self->Step(); });
    if (message == WM_CLOSE) return 0;  // Only the end of the wait closes it.
    return DefWindowProcW(window, message, wparam, lparam);
  }

  int Step() {
    text = ToWide(next_text());
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    return 0;
  }

  int Paint() const {
    PAINTSTRUCT paint{};
    HDC canvas = BeginPaint(window, &paint);
    RECT area{0, 0, kWidth, kHeight};
    FillRect(canvas, &area, GetSysColorBrush(COLOR_ACTIVECAPTION));
    InflateRect(&area, -kBorder, -kBorder);
    DrawEdge(canvas, &area, BDR_RAISEDINNER, BF_RECT | BF_MIDDLE | BF_ADJUST);

    HGDIOBJ previous_font = SelectObject(canvas, font.get());
    SetTextColor(canvas, kRed);
    SetBkMode(canvas, TRANSPARENT);
    DrawTextW(canvas, text.c_str(), -1, &area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(canvas, previous_font);
    EndPaint(window, &paint);
    return 0;
  }

  std::wstring text;
  std::function<std::string()> next_text;
  Font font = BoldChineseFont(L"楷体_GB2312", 27);
  HWND window = nullptr;
};

// Where no window can be made, as in a service, the wait goes on without one.
PromptWindow::PromptWindow(std::string_view text, Duration interval,
                           std::function<std::string()> next_text)
    : native_(std::make_unique<Native>(Native{ToWide(text), std::move(next_text)})) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = Native::Procedure;
  window_class.hInstance = ThisModule();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kWindowClass;
  RegisterClassW(&window_class);

  const POINT centre = CentreOfHost();
  HWND window =
      CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kWindowClass, native_->text.c_str(),
                      WS_POPUP, centre.x - kWidth / 2, centre.y - kHeight / 2, kWidth, kHeight,
                      nullptr, nullptr, ThisModule(), nullptr);
  if (window == nullptr) return;
  native_->window = window;
  SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native_.get()));
  SetTimer(window, 1, ToMilliseconds(interval), nullptr);
  ShowWindow(window, SW_SHOWNOACTIVATE);
  UpdateWindow(window);
}

PromptWindow::~PromptWindow() {
  if (native_->window != nullptr) DestroyWindow(native_->window);
  // The class would outlive this library, and then point at code that is gone.
  UnregisterClassW(kWindowClass, ThisModule());
}

}  // namespace vorn::platform
