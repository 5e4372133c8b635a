#include "control/win32/Form.h"

#include <windowsx.h>

#include "com/Guard.h"
#include "platform/win32/HostWindow.h"
#include "platform/win32/Wide.h"

namespace vorn::control {
namespace {

using com::Check;
using com::Ptr;

constexpr wchar_t kWindowClass[] = L"TVornMeterX";

Ptr<IFont> FontBehind(const Ptr<IFontDisp>& font) {
  Ptr<IFont> behind = com::Query<IFont>(font.Get());
  if (!behind) Check(E_INVALIDARG);
  return behind;
}

}  // namespace

Form::~Form() {
  // Too late for events: the window must not call a form that is half gone.
  if (window_ != nullptr) SetWindowLongPtrW(window_, GWLP_USERDATA, 0);
  CloseWindow();
}

void Form::SetFont(const Ptr<IFontDisp>& font) {
  Ptr<IFont> copy;
  Check(FontBehind(font)->Clone(copy.Receive()));
  ShareFont(com::Query<IFontDisp>(copy.Get()));
}

void Form::ShareFont(const Ptr<IFontDisp>& font) {
  FontBehind(font);
  properties.Font = font;
}

void Form::OpenWindow(HWND parent, const RECT& place) {
  WNDCLASSW window_class{};
  window_class.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = platform::ThisModule();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kWindowClass;
  RegisterClassW(&window_class);

  window_ =
      CreateWindowExW(0, kWindowClass, L"", WS_CHILD | WS_CLIPCHILDREN | WS_CLIPSIBLINGS,
                      place.left, place.top, place.right - place.left, place.bottom - place.top,
                      parent, nullptr, platform::ThisModule(), nullptr);
  if (window_ == nullptr) Check(E_FAIL);
  SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  applied_ = {};
  Refresh();
  Fire(kOnCreate);
}

void Form::CloseWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
  // The class would outlive an unloaded library. Windows keeps it while other forms use it.
  UnregisterClassW(kWindowClass, platform::ThisModule());
}

void Form::Refresh() {
  if (window_ == nullptr) return;
  SetWindowTextW(window_, platform::ToWide(properties.Caption).c_str());
  // Containers hide and disable the window themselves, which a new colour must not undo.
  if (std::exchange(applied_.enabled, properties.Enabled) != properties.Enabled) {
    EnableWindow(window_, properties.Enabled);
  }
  if (std::exchange(applied_.visible, properties.Visible) != properties.Visible) {
    ShowWindow(window_, properties.Visible ? SW_SHOWNA : SW_HIDE);
  }
  if (window_ != nullptr) InvalidateRect(window_, nullptr, FALSE);
}

void Form::Paint(HDC canvas, RECT area) const {
  COLORREF color = GetSysColor(COLOR_BTNFACE);
  OleTranslateColor(static_cast<OLE_COLOR>(properties.Color), nullptr, &color);
  HBRUSH brush = CreateSolidBrush(color);
  FillRect(canvas, &area, brush);
  DeleteObject(brush);

  switch (properties.AxBorderStyle) {
    case TxActiveFormBorderStyle::afbNone:
      break;
    case TxActiveFormBorderStyle::afbSingle:
      FrameRect(canvas, &area, GetSysColorBrush(COLOR_WINDOWFRAME));
      break;
    case TxActiveFormBorderStyle::afbSunken:
      DrawEdge(canvas, &area, EDGE_SUNKEN, BF_RECT);
      break;
    case TxActiveFormBorderStyle::afbRaised:
      DrawEdge(canvas, &area, EDGE_RAISED, BF_RECT);
      break;
  }
}

LRESULT CALLBACK Form::Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* form = reinterpret_cast<Form*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr) return DefWindowProcW(window, message, wparam, lparam);
  // The host may let go of the control from within an event.
  const Ptr alive(form);
  if (message == WM_NCDESTROY) form->window_ = nullptr;
  return form->Filter(window, message, wparam, lparam);
}

LRESULT Form::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      PaintWindow(window);
      return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      active_ = message == WM_SETFOCUS;
      OnFocus(active_);
      Fire(message == WM_SETFOCUS ? kOnActivate : kOnDeactivate);
      return 0;
    case WM_LBUTTONDOWN:
      SetFocus(window);
      SetCapture(window);
      return 0;
    case WM_LBUTTONUP:
      EndClick(window, lparam);
      return 0;
    case WM_LBUTTONDBLCLK:
      Fire(kOnDblClick);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTCHARS;
    case WM_CHAR:
      wparam = PressKey(wparam);
      if (wparam == 0) return 0;
      break;
    case WM_DESTROY:
      Fire(kOnDestroy);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void Form::PaintWindow(HWND window) {
  RECT area{};
  GetClientRect(window, &area);
  PAINTSTRUCT painting{};
  Paint(BeginPaint(window, &painting), area);
  EndPaint(window, &painting);
  Fire(kOnPaint);
}

// A click is a press and a release that both fall on the form.
void Form::EndClick(HWND window, LPARAM position) {
  if (GetCapture() != window) return;
  ReleaseCapture();
  RECT area{};
  GetClientRect(window, &area);
  if (PtInRect(&area, {GET_X_LPARAM(position), GET_Y_LPARAM(position)})) Fire(kOnClick);
}

uint8_t Form::PressKey(WPARAM character) {
  auto key = static_cast<SHORT>(character);
  VARIANT argument{};
  argument.vt = VT_I2 | VT_BYREF;
  argument.piVal = &key;
  Fire(kOnKeyPress, {&argument, 1});
  return LowByte(key);
}

}  // namespace vorn::control
