#pragma once

#include "control/win32/EventSource.h"
#include "control/win32/FormProperties.h"

namespace vorn::control {

enum FormEvent : DISPID {
  kOnActivate = 0xC9,
  kOnClick,
  kOnCreate,
  kOnDblClick,
  kOnDestroy,
  kOnDeactivate,
  kOnKeyPress,
  kOnPaint,
};

// An empty form: its properties, its looks and its events. It has a window only while a container
// shows it, so a script that just calls methods never causes one.
class Form : public EventSource {
 public:
  ~Form() override;

  // For the properties that show.
  template <class Value, Value FormProperties::*kField>
  void Set(Value value) {
    properties.*kField = std::move(value);
    Refresh();
  }

  // The first takes a copy of the font, the second shares it with the caller.
  void SetFont(const com::Ptr<IFontDisp>& font);
  void ShareFont(const com::Ptr<IFontDisp>& font);

  bool Active() const { return active_; }

  // There are no child controls to align or to dock.
  bool AlignDisabled() const { return false; }
  int32_t VisibleDockClientCount() const { return 0; }

  FormProperties properties;

 protected:
  HWND Window() const { return window_; }
  void OpenWindow(HWND parent, const RECT& place);
  void CloseWindow();

  void Paint(HDC canvas, RECT area) const;

  // Brings the window, and the container's picture of the form, up to date.
  virtual void Refresh();

  virtual void OnFocus(bool gained) = 0;

  // Lets the container see a message before and after the form.
  virtual LRESULT Filter(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

 private:
  static LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  void PaintWindow(HWND window);
  void EndClick(HWND window, LPARAM position);
  uint8_t PressKey(WPARAM character);

  HWND window_ = nullptr;
  bool active_ = false;

  // What the properties last made of the window. It starts as a new window does.
  struct Applied {
    bool enabled = true;
    bool visible = false;
  } applied_;
};

}  // namespace vorn::control
