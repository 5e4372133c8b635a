#include "control/win32/FormProperties.h"

#include <type_traits>

#include "com/Guard.h"

namespace vorn::control {
namespace {

using com::Check;
using com::Ptr;
using com::Query;
using com::Variant;

// Hosts keep our streams in their forms: a change to the list below needs a new mark.
constexpr int32_t kStreamMark = 0x31584D56;  // "VMX1"

void ForEachStored(auto& form, auto visit) {
  visit(L"_ExtentX", form.extent.cx);
  visit(L"_ExtentY", form.extent.cy);
  visit(L"Visible", form.Visible);
  visit(L"AutoScroll", form.AutoScroll);
  visit(L"AutoSize", form.AutoSize);
  visit(L"AxBorderStyle", form.AxBorderStyle);
  visit(L"Caption", form.Caption);
  visit(L"Color", form.Color);
  visit(L"Font", form.Font);
  visit(L"KeyPreview", form.KeyPreview);
  visit(L"PixelsPerInch", form.PixelsPerInch);
  visit(L"PrintScale", form.PrintScale);
  visit(L"Scaled", form.Scaled);
  visit(L"DropTarget", form.DropTarget);
  visit(L"HelpFile", form.HelpFile);
  visit(L"ScreenSnap", form.ScreenSnap);
  visit(L"SnapBuffer", form.SnapBuffer);
  visit(L"DoubleBuffered", form.DoubleBuffered);
  visit(L"Enabled", form.Enabled);
}

template <class Value>
concept Number = std::is_scalar_v<Value>;

Ptr<IPersistStream> PersistenceOf(const Ptr<IFontDisp>& font) {
  Ptr<IPersistStream> persistence;
  Check(font->QueryInterface(IID_IPersistStream, persistence.ReceiveVoid()));
  return persistence;
}

void Write(IStream& stream, Number auto value) {
  const auto number = static_cast<int32_t>(value);
  Check(stream.Write(&number, sizeof number, nullptr));
}

void Write(IStream& stream, const std::string& text) {
  Write(stream, text.size());
  Check(stream.Write(text.data(), text.size(), nullptr));
}

void Write(IStream& stream, const Ptr<IFontDisp>& font) {
  Check(PersistenceOf(font)->Save(&stream, FALSE));
}

void ReadExactly(IStream& stream, void* bytes, ULONG count) {
  ULONG read = 0;
  Check(stream.Read(bytes, count, &read));
  if (read != count) Check(STG_E_READFAULT);
}

template <Number Value>
void Read(IStream& stream, Value& value) {
  int32_t number = 0;
  ReadExactly(stream, &number, sizeof number);
  value = static_cast<Value>(number);
}

void Read(IStream& stream, std::string& text) {
  size_t size = 0;
  Read(stream, size);
  // Growing as it is read, a text with a damaged size costs no more than the stream holds.
  text.clear();
  while (text.size() < size) ReadExactly(stream, &text.append(1, '\0').back(), 1);
}

void Read(IStream& stream, Ptr<IFontDisp>& font) { Check(PersistenceOf(font)->Load(&stream)); }

Variant ToVariant(Number auto value) { return Variant(static_cast<int32_t>(value)); }
Variant ToVariant(bool value) { return com::Convert(Variant(int32_t{value}), VT_BOOL); }
Variant ToVariant(const std::string& text) { return Variant(text); }

Variant ToVariant(const Ptr<IFontDisp>& font) {
  Variant value;
  value.pdispVal = Ptr(font).Detach();
  value.vt = VT_DISPATCH;
  return value;
}

template <Number Value>
void Assign(Value& value, const Variant& stored) {
  value = static_cast<Value>(com::Convert(stored, VT_I8).llVal);
}

void Assign(bool& value, const Variant& stored) {
  value = com::Convert(stored, VT_BOOL).boolVal != 0;
}
void Assign(std::string& text, const Variant& stored) { text = com::TextOf(stored); }

void Assign(Ptr<IFontDisp>& font, const Variant& stored) {
  if (stored.vt != VT_DISPATCH && stored.vt != VT_UNKNOWN) return;
  if (Ptr given = Query<IFontDisp>(stored.punkVal, IID_IFontDisp)) font = given;
}

}  // namespace

Ptr<IFontDisp> DefaultFont() {
  wchar_t name[] = L"MS Sans Serif";
  FONTDESC description{sizeof description, name,  {},    FW_NORMAL,
                       DEFAULT_CHARSET,    FALSE, FALSE, FALSE};
  Check(VarCyFromI4(8, &description.cySize));
  Ptr<IFontDisp> font;
  Check(OleCreateFontIndirect(&description, IID_IFontDisp, font.ReceiveVoid()));
  return font;
}

void SaveProperties(const FormProperties& properties, IStream& stream) {
  Write(stream, kStreamMark);
  ForEachStored(properties, [&](const wchar_t*, const auto& value) { Write(stream, value); });
}

void SaveProperties(const FormProperties& properties, IPropertyBag& bag) {
  ForEachStored(properties, [&](const wchar_t* name, const auto& value) {
    Variant stored = ToVariant(value);
    const HRESULT result = bag.Write(name, &stored);
    // Not every bag holds objects, and the font is not worth losing the form for.
    if (stored.vt != VT_DISPATCH) Check(result);
  });
}

std::optional<FormProperties> LoadProperties(IStream& stream) {
  int32_t mark = 0;
  Read(stream, mark);
  if (mark != kStreamMark) return std::nullopt;
  FormProperties properties;
  ForEachStored(properties, [&](const wchar_t*, auto& value) { Read(stream, value); });
  return properties;
}

FormProperties LoadProperties(IPropertyBag& bag, IErrorLog* log) {
  FormProperties properties;
  ForEachStored(properties, [&](const wchar_t* name, auto& value) {
    // The type tells the bag what is wanted.
    Variant stored;
    stored.vt = ToVariant(value).vt;
    if (SUCCEEDED(bag.Read(name, &stored, log))) Assign(value, stored);
  });
  return properties;
}

}  // namespace vorn::control
