// What a type library says, as plain data.
#pragma once

#include <ole2.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace vorn::com {

// From the form "1435f03c-3a21-420d-9802-3af25abdaf6d".
consteval GUID Guid(std::string_view text) {
  const auto hex = [text](size_t first, size_t count) {
    uint32_t value = 0;
    for (const char digit : text.substr(first, count)) {
      value = value * 16 + (digit <= '9' ? digit - '0' : (digit | 0x20) - 'a' + 10);
    }
    return value;
  };
  GUID guid{hex(0, 8), static_cast<uint16_t>(hex(9, 4)), static_cast<uint16_t>(hex(14, 4)), {}};
  for (size_t i = 0; i < 8; ++i) {
    guid.Data4[i] = static_cast<uint8_t>(hex(2 * i + (i < 2 ? 19 : 20), 2));
  }
  return guid;
}

struct Type {
  VARTYPE vt = VT_VOID;  // VT_SAFEARRAY is an array of bytes.
  int pointers = 0;

  // VT_USERDEFINED is one of the library's enumerations, or a type of the standard OLE library.
  const std::type_info* enumeration = nullptr;
  const char* standard = nullptr;
};

struct Parameter {
  constexpr Parameter(const wchar_t* text = L"Value", USHORT how = 0) : name(text), flags(how) {}

  const wchar_t* name;
  USHORT flags;  // Without a direction: in, or in and out for a reference.
  Type type;
};

// A parameter that a caller may leave out. It is then 0 or the empty text.
constexpr Parameter Optional(const wchar_t* name) { return {name, PARAMFLAG_FOPT}; }

struct Function {
  const wchar_t* name;
  DISPID id;
  INVOKEKIND kind;
  std::vector<Parameter> parameters;  // With the result, if there is one, as the last.
};

struct InterfaceInfo {
  const wchar_t* name = nullptr;
  IID iid{};
  const wchar_t* help = nullptr;
  UINT flags = 0;  // TYPEFLAGS
};

struct ClassInfo {
  const wchar_t* name;
  CLSID clsid;
  const wchar_t* help = nullptr;
  UINT flags = TYPEFLAG_FCANCREATE;
  InterfaceInfo dual;
  InterfaceInfo events{};  // None without a name.

  // For a class with TYPEFLAG_FCONTROL.
  DWORD misc_status = 0;
  int toolbox_bitmap = 0;
};

struct LibraryInfo {
  const wchar_t* name;
  GUID libid;
  WORD major_version;
  WORD minor_version = 0;
  LCID locale;  // Its code page has to hold every name.
  const wchar_t* help = nullptr;
};

struct Enumerator {
  const wchar_t* name;
  int32_t value;
};

struct EnumerationDescription {
  const wchar_t* name;
  GUID guid;
  const std::type_info* type;
  std::span<const Enumerator> values;
};

struct ClassDescription {
  ClassInfo info;
  std::vector<Function> functions;  // In the order of the vtable.
  std::vector<Function> events;
};

struct LibraryDescription {
  LibraryInfo info;
  std::vector<EnumerationDescription> enumerations;
  std::vector<ClassDescription> classes;
};

}  // namespace vorn::com
