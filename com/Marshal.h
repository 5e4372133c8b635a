// How plain C++ values cross an Automation interface.
//
//   uint8_t, int16_t, int32_t, an enumeration   the same
//   bool                                        VARIANT_BOOL
//   std::string (UTF-8), std::u16string         BSTR; a parameter may be the matching view
//   Bytes                                       SAFEARRAY(BYTE); a parameter may be a ByteView
//   VARIANT (parameter), Variant (result)       VARIANT
//   Color, Ptr<IFontDisp>                       OLE_COLOR, IFontDisp*
//
// A parameter that is a reference, and not to const, is passed by reference.
#pragma once

#include <ocidl.h>
#include <olectl.h>

#include <string>
#include <type_traits>

#include "com/Description.h"
#include "com/Guard.h"
#include "com/Owners.h"
#include "common/Bytes.h"

namespace vorn::com {

enum class Color : OLE_COLOR {};

// Load() copies what the caller passed. Store() replaces what the caller's variable holds.
template <class Plain>
struct Marshal;

template <class Plain, class WireType, VARTYPE kVt>
struct MarshalNumber {
  using Value = Plain;
  using Wire = WireType;
  static constexpr Type kType{.vt = kVt};
  static Value Load(Wire wire) { return static_cast<Value>(wire); }
  static void Store(Value value, Wire& wire) { wire = static_cast<Wire>(value); }
};

template <>
struct Marshal<uint8_t> : MarshalNumber<uint8_t, BYTE, VT_UI1> {};

template <>
struct Marshal<int16_t> : MarshalNumber<int16_t, SHORT, VT_I2> {};

template <>
struct Marshal<int32_t> : MarshalNumber<int32_t, LONG, VT_I4> {};

template <>
struct Marshal<bool> : MarshalNumber<bool, VARIANT_BOOL, VT_BOOL> {
  static void Store(bool value, Wire& wire) { wire = value ? VARIANT_TRUE : VARIANT_FALSE; }
};

template <class Plain>
requires std::is_enum_v<Plain>
struct Marshal<Plain> : MarshalNumber<Plain, LONG, VT_I4> {
  static constexpr Type kType{.vt = VT_USERDEFINED, .enumeration = &typeid(Plain)};
};

template <>
struct Marshal<Color> : MarshalNumber<Color, OLE_COLOR, VT_UI4> {
  static constexpr Type kType{.vt = VT_USERDEFINED, .standard = "OLE_COLOR"};
};

template <>
struct Marshal<std::string> {
  using Value = std::string;
  using Wire = BSTR;
  static constexpr Type kType{.vt = VT_BSTR};
  static Value Load(BSTR wire);
  static void Store(std::string_view value, BSTR& wire);
};

template <>
struct Marshal<std::u16string> {
  using Value = std::u16string;
  using Wire = BSTR;
  static constexpr Type kType{.vt = VT_BSTR};
  static Value Load(BSTR wire);
  static void Store(std::u16string_view value, BSTR& wire);
};

template <>
struct Marshal<Bytes> {
  using Value = Bytes;
  using Wire = SAFEARRAY*;
  static constexpr Type kType{.vt = VT_SAFEARRAY};
  static Value Load(SAFEARRAY* wire);
  static void Store(ByteView value, SAFEARRAY*& wire);
};

template <>
struct Marshal<std::string_view> : Marshal<std::string> {};

template <>
struct Marshal<std::u16string_view> : Marshal<std::u16string> {};

template <>
struct Marshal<ByteView> : Marshal<Bytes> {};

template <>
struct Marshal<VARIANT> : MarshalNumber<VARIANT, VARIANT, VT_VARIANT> {};

template <>
struct Marshal<Variant> {
  using Wire = VARIANT;
  static constexpr Type kType{.vt = VT_VARIANT};
  static void Store(Variant value, VARIANT& wire) { wire = value.Detach(); }
};

template <>
struct Marshal<Ptr<IFontDisp>> {
  using Value = Ptr<IFontDisp>;
  using Wire = IFontDisp*;
  static constexpr Type kType{.vt = VT_USERDEFINED, .pointers = 1, .standard = "Font"};
  static Value Load(Wire wire) { return Value(wire); }
  static void Store(Value value, Wire& wire) { wire = value.Detach(); }
};

template <class Plain>
using MarshalOf = Marshal<std::remove_cvref_t<Plain>>;

// One argument for as long as its call lasts.
template <class Plain>
struct Argument {
  using Wire = typename MarshalOf<Plain>::Wire;
  static constexpr bool kByReference = false;

  explicit Argument(Wire wire) : value(MarshalOf<Plain>::Load(wire)) {}
  void HandBack() {}

  typename MarshalOf<Plain>::Value value;
};

template <class Plain>
requires(!std::is_const_v<Plain>) struct Argument<Plain&> {
  using Wire = typename Marshal<Plain>::Wire*;
  static constexpr bool kByReference = true;

  explicit Argument(Wire wire) : variable(Given(wire)), value(Marshal<Plain>::Load(variable)) {}

  // A caller may pass a constant, or one variable twice, for what the call does not change.
  void HandBack() {
    if (value != passed) Marshal<Plain>::Store(value, variable);
  }

  typename Marshal<Plain>::Wire& variable;
  Plain value;
  const Plain passed = value;
};

}  // namespace vorn::com
