// The standard properties of a form, and the two ways in which containers store them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "com/Marshal.h"

namespace vorn::control {

enum class TxActiveFormBorderStyle : int32_t { afbNone, afbSingle, afbSunken, afbRaised };
enum class TxPrintScale : int32_t { poNone, poProportional, poPrintToFit };
enum class TxMouseButton : int32_t { mbLeft, mbRight, mbMiddle };

com::Ptr<IFontDisp> DefaultFont();

struct FormProperties {
  bool Visible = true;
  bool AutoScroll = false;
  bool AutoSize = false;
  TxActiveFormBorderStyle AxBorderStyle = TxActiveFormBorderStyle::afbSingle;
  std::string Caption = "VornMeterX";
  com::Color Color{0x80000000 | COLOR_BTNFACE};
  com::Ptr<IFontDisp> Font = DefaultFont();
  bool KeyPreview = false;
  int32_t PixelsPerInch = 96;
  TxPrintScale PrintScale = TxPrintScale::poProportional;
  bool Scaled = true;
  bool DropTarget = false;
  std::string HelpFile;
  bool ScreenSnap = false;
  int32_t SnapBuffer = 10;
  bool DoubleBuffered = false;
  bool Enabled = true;

  // In hundredths of a millimetre: 979 by 563 pixels at 96 to the inch.
  SIZEL extent{25903, 14896};
};

void SaveProperties(const FormProperties& properties, IStream& stream);
void SaveProperties(const FormProperties& properties, IPropertyBag& bag);

// Nothing for a stream in another layout. Throws for one that is cut short.
std::optional<FormProperties> LoadProperties(IStream& stream);

// What the bag lacks keeps its default.
FormProperties LoadProperties(IPropertyBag& bag, IErrorLog* log);

}  // namespace vorn::control
