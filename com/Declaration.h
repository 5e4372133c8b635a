// A server declares all that it offers in one constant, in a header:
//
//   inline constexpr auto kTypeLibrary = com::Library(
//       {.name = L"Shop", .libid = com::Guid("..."), .major_version = 1, .locale = 0x409},
//       com::Enumeration<Coin>(L"Coin", GUID{}, {{L"Fen", 0}, {L"Yuan", 1}}),
//       com::Class<Till>({.name = L"Till", .clsid = ..., .dual = {L"ITill", ...}}, members...));
//
// vorn_com_server() in CMakeLists.txt makes the type library and the entry points from it.
// Members.h says how members are declared.
#pragma once

#include <array>
#include <tuple>

#include "com/Members.h"
#include "com/Server.h"

namespace vorn::com {
namespace detail {

template <size_t kCount>
struct EnumerationDeclaration {
  void AddTo(LibraryDescription& library) const {
    library.enumerations.push_back({name, guid, type, values});
  }
  void AddTo(Server& /*server*/) const {}

  const wchar_t* name;
  GUID guid;
  const std::type_info* type;
  std::array<Enumerator, kCount> values;
};

template <class Served, class... Members>
struct ClassDeclaration {
  static Automation* Create() {
    return new std::conditional_t<std::is_base_of_v<Automation, Served>, Served, Wrapped<Served>>();
  }

  ClassDescription Describe() const {
    ClassDescription description{info, {}, {}};
    std::apply([&](const auto&... member) { (member.AddTo(description), ...); }, members);
    return description;
  }

  void AddTo(LibraryDescription& library) const { library.classes.push_back(Describe()); }

  void AddTo(Server& server) const {
    std::vector<Slot> vtable = DispatchSlots();
    (Members::template AddSlots<Served>(vtable), ...);
    server.classes.push_back({Describe(), std::wstring(server.info.name) + L"." + info.name,
                              std::move(vtable), &Create});
  }

  ClassInfo info;
  std::tuple<Members...> members;
};

template <class... Types>
struct LibraryDeclaration {
  // A LibraryDescription or a Server. Only the latter refers to the code behind the members.
  template <class Form>
  Form As() const {
    Form form{};
    form.info = info;
    std::apply([&](const auto&... type) { (type.AddTo(form), ...); }, types);
    return form;
  }

  LibraryInfo info;
  std::tuple<Types...> types;
};

}  // namespace detail

template <class Plain, size_t kCount>
consteval auto Enumeration(const wchar_t* name, GUID guid, const Enumerator (&values)[kCount]) {
  return detail::EnumerationDeclaration<kCount>{name, guid, &typeid(Plain), std::to_array(values)};
}

// `Served` is plain C++, or derived from Automation when it has further interfaces. The members
// come in the order of the vtable.
template <class Served, class... Members>
consteval auto Class(const ClassInfo& info, const Members&... members) {
  return detail::ClassDeclaration<Served, Members...>{info, {members...}};
}

template <class... Types>
consteval auto Library(const LibraryInfo& info, const Types&... types) {
  return detail::LibraryDeclaration<Types...>{info, {types...}};
}

}  // namespace vorn::com
