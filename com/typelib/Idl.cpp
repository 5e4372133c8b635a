#include "com/typelib/Idl.h"

#include <map>
#include <span>
#include <utility>

#include "com/Owners.h"
#include "platform/win32/Wide.h"

namespace vorn::com {
namespace {

// widl knows these types by their names, or finds them in the standard library. Of their
// declarations it takes only the sizes, and the number of slots.
constexpr char kStandardTypes[] = R"(typedef long HRESULT;
typedef short VARIANT_BOOL;
typedef wchar_t* BSTR;
typedef struct tagVARIANT { double parts[2]; } VARIANT;
typedef [public] unsigned long OLE_COLOR;
[object, local, uuid(00000000-0000-0000-c000-000000000046)]
interface IUnknown { HRESULT Slot0(); HRESULT Slot1(); HRESULT Slot2(); }
[object, local, uuid(00020400-0000-0000-c000-000000000046)]
interface IDispatch : IUnknown { HRESULT Slot3(); HRESULT Slot4(); HRESULT Slot5(); HRESULT Slot6(); }
dispinterface Font;
)";

using Words = std::vector<std::string>;
using FlagWord = std::pair<UINT, const char*>;

constexpr FlagWord kTypeFlags[] = {{TYPEFLAG_FAPPOBJECT, "appobject"},
                                   {TYPEFLAG_FCONTROL, "control"},
                                   {TYPEFLAG_FHIDDEN, "hidden"},
                                   {TYPEFLAG_FNONEXTENSIBLE, "nonextensible"}};
constexpr FlagWord kFunctionKinds[] = {{INVOKE_PROPERTYGET, "propget"},
                                       {INVOKE_PROPERTYPUT, "propput"},
                                       {INVOKE_PROPERTYPUTREF, "propputref"}};
constexpr FlagWord kParameterFlags[] = {{PARAMFLAG_FIN, "in"},
                                        {PARAMFLAG_FOUT, "out"},
                                        {PARAMFLAG_FRETVAL, "retval"},
                                        {PARAMFLAG_FOPT, "optional"}};

Words WithFlags(Words words, UINT flags, std::span<const FlagWord> table) {
  for (const auto& [flag, word] : table) {
    if ((flags & flag) != 0) words.emplace_back(word);
  }
  return words;
}

std::string Joined(const Words& words) {
  std::string text;
  for (const std::string& word : words) text.append(text.empty() ? "" : ", ").append(word);
  return text;
}

std::string Attributes(const Words& words) {
  return words.empty() ? "" : '[' + Joined(words) + "] ";
}

class IdlWriter {
 public:
  IdlWriter(const LibraryDescription& library, Names& names) : library_(library), names_(names) {}

  std::string Library() {
    const LibraryInfo& info = library_.info;
    Words words = {"version(" + std::to_string(info.major_version) + '.' +
                       std::to_string(info.minor_version) + ')',
                   "lcid(" + std::to_string(info.locale) + ')'};
    std::string types;
    for (const auto& enumeration : library_.enumerations) types += Enumeration(enumeration);
    for (const ClassDescription& served : library_.classes) {
      types += Class(served);
      if ((served.info.flags & TYPEFLAG_FCONTROL) != 0) words.emplace_back("control");
    }
    return kStandardTypes + Head("library", {info.name, info.libid, info.help}, words) +
           " {\nimportlib(\"stdole2.tlb\");\n" + types + "}\n";
  }

 private:
  std::string Head(const char* keyword, const InterfaceInfo& info, Words words = {}) {
    if (info.iid != GUID{}) {
      words.push_back("uuid(" + platform::FromWide(Braced(info.iid).substr(1, 36)) + ')');
    }
    if (info.help != nullptr) {
      words.push_back("helpstring(\"" + platform::FromWide(info.help) + "\")");
    }
    return Attributes(WithFlags(words, info.flags, kTypeFlags)) + keyword + ' ' +
           names_.ForIdl(info.name);
  }

  std::string Enumeration(const EnumerationDescription& enumeration) {
    Words values;
    for (const auto& [name, value] : enumeration.values) {
      values.push_back(names_.ForIdl(name) + " = " + std::to_string(value));
    }
    return Head("enum", {enumeration.name, enumeration.guid}) + " { " + Joined(values) + " };\n";
  }

  std::string Class(const ClassDescription& served) {
    const ClassInfo& info = served.info;
    std::string text = Head("interface", info.dual, {"object", "dual", "oleautomation"}) +
                       " : IDispatch {\n" + Functions("HRESULT", served.functions) + "}\n";
    std::string interfaces = "[default] interface " + names_.ForIdl(info.dual.name) + ";\n";
    if (info.events.name != nullptr) {
      text += Head("dispinterface", info.events) + " {\nproperties:\nmethods:\n" +
              Functions("void", served.events) + "}\n";
      interfaces += "[default, source] dispinterface " + names_.ForIdl(info.events.name) + ";\n";
    }
    const Words words = (info.flags & TYPEFLAG_FCANCREATE) != 0 ? Words{} : Words{"noncreatable"};
    return text + Head("coclass", {info.name, info.clsid, info.help, info.flags}, words) + " {\n" +
           interfaces + "}\n";
  }

  std::string Functions(const char* result, const std::vector<Function>& functions) {
    std::string text;
    for (const Function& function : functions) {
      Words parameters;
      for (const Parameter& each : function.parameters) parameters.push_back(Declaration(each));
      const Words id = {"id(" + std::to_string(function.id) + ')'};
      text += Attributes(WithFlags(id, function.kind, kFunctionKinds)) + result + ' ' +
              names_.ForIdl(function.name) + '(' + Joined(parameters) + ");\n";
    }
    return text;
  }

  std::string Declaration(const Parameter& parameter) {
    Words words = WithFlags({}, parameter.flags, kParameterFlags);
    // widl has no default for a text by reference; callers then pass the empty one.
    if ((parameter.flags & PARAMFLAG_FOPT) != 0 && parameter.type.vt != VT_BSTR) {
      words.emplace_back("defaultvalue(0)");
    }
    return Attributes(words) + TypeName(parameter.type) +
           std::string(parameter.type.pointers, '*') + ' ' + names_.ForIdl(parameter.name);
  }

  std::string TypeName(const Type& type) {
    if (type.standard != nullptr) return type.standard;
    for (const EnumerationDescription& enumeration : library_.enumerations) {
      if (type.enumeration != nullptr && *type.enumeration == *enumeration.type) {
        return "enum " + names_.ForIdl(enumeration.name);
      }
    }
    const std::map<VARTYPE, const char*> plain = {{VT_UI1, "unsigned char"},
                                                  {VT_I2, "short"},
                                                  {VT_I4, "long"},
                                                  {VT_BOOL, "VARIANT_BOOL"},
                                                  {VT_BSTR, "BSTR"},
                                                  {VT_VARIANT, "VARIANT"},
                                                  {VT_SAFEARRAY, "SAFEARRAY(unsigned char)"}};
    return plain.at(type.vt);
  }

  const LibraryDescription& library_;
  Names& names_;
};

}  // namespace

std::string IdlOf(const LibraryDescription& library, Names& names) {
  return IdlWriter(library, names).Library();
}

}  // namespace vorn::com
