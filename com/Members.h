// The members of a dual interface. Each is declared once, by the C++ function or field behind it,
// and gives both its vtable slots and its entries in the type library.
//
//   Method<&Till::Sell>(L"Sell", 1, {L"Amount", Optional(L"Note")})
//   GetPut<&Till::cashier>(L"Cashier", 2)
//   Get<&Till::totals, &Totals::text, AsVariant>(L"Total", 3)
//
// The template arguments are a path from the object: each step is a field or member function of
// what the step before gave, or a function that takes that as its first argument. Marshal.h lists
// the types that the last step may take and give.
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <tuple>
#include <vector>

#include "com/Automation.h"
#include "com/Marshal.h"

namespace vorn::com {

// The COM object around a class that knows nothing of COM.
template <class Plain>
struct Wrapped : Automation {
  Plain plain;
};

template <class Served>
Served& Unwrap(Automation& object) {
  if constexpr (std::is_base_of_v<Automation, Served>) {
    return static_cast<Served&>(object);
  } else {
    return static_cast<Wrapped<Served>&>(object).plain;
  }
}

// As the last step of a path: the text is handed out in a VARIANT.
inline Variant AsVariant(std::string_view text) { return Variant(text); }

namespace detail {

// The signature that a step has when it is read or called, and when it is assigned to.
template <class Step>
struct Signatures;

template <class Result, class... Plain>
struct CallSignatures {
  using Call = Result(Plain...);
  using CallByReference = Result(typename MarshalOf<Plain>::Value&...);
  using Assign = Call;
};

template <class Result, class Self, class... Plain>
struct Signatures<Result (*)(Self, Plain...)> : CallSignatures<Result, Plain...> {};

template <class Result, class Self, class... Plain>
struct Signatures<Result (Self::*)(Plain...)> : CallSignatures<Result, Plain...> {};

template <class Result, class Self, class... Plain>
struct Signatures<Result (Self::*)(Plain...) const> : CallSignatures<Result, Plain...> {};

template <class Field, class Self>
requires std::is_object_v<Field>
struct Signatures<Field Self::*> {
  using Call = Field();
  using Assign = void(Field);
};

template <auto kStep, auto... kRest>
struct Path : Path<kRest...> {
  template <class Result>
  static Result Follow(auto&& self, auto&... values) {
    return Path<kRest...>::template Follow<Result>(std::invoke(kStep, self), values...);
  }
};

template <auto kStep>
struct Path<kStep> : Signatures<decltype(kStep)> {
  template <class Result>
  static Result Follow(auto&& self, auto&... values) {
    if constexpr (std::is_member_object_pointer_v<decltype(kStep)> && sizeof...(values) == 1) {
      ((self.*kStep = values), ...);
    } else {
      return std::invoke(kStep, self, values...);
    }
  }
};

template <class Plain>
Parameter Typed(Parameter parameter) {
  parameter.type = MarshalOf<Plain>::kType;
  parameter.flags |= PARAMFLAG_FIN;
  if (Argument<Plain>::kByReference) {
    parameter.flags |= PARAMFLAG_FOUT;
    ++parameter.type.pointers;
  }
  return parameter;
}

// One function of an interface.
template <INVOKEKIND kKind, class Route, class Signature>
class Entry;

template <INVOKEKIND kKind, class Route, class Result, class... Plain>
class Entry<kKind, Route, Result(Plain...)> {
 public:
  consteval Entry(const wchar_t* name, DISPID id, std::initializer_list<Parameter> parameters = {},
                  const wchar_t* result_name = L"Value")
      : name_(name), id_(id), result_name_(result_name) {
    if (kKind == INVOKE_FUNC && parameters.size() != sizeof...(Plain)) {
      throw std::logic_error("Every parameter of a method needs a name");
    }
    std::ranges::copy(parameters, parameters_.begin());
  }

  Function Describe() const {
    [[maybe_unused]] auto next = parameters_.begin();
    Function function{name_, id_, kKind, {Typed<Plain>(*next++)...}};
    if constexpr (!std::is_void_v<Result>) {
      Parameter& result =
          function.parameters.emplace_back(result_name_, PARAMFLAG_FOUT | PARAMFLAG_FRETVAL);
      result.type = MarshalOf<Result>::kType;
      ++result.type.pointers;
    }
    return function;
  }

  void AddTo(ClassDescription& description) const { description.functions.push_back(Describe()); }

  template <class Served>
  static void AddSlots(std::vector<Slot>& vtable) {
    if constexpr (std::is_void_v<Result>) {
      vtable.push_back(reinterpret_cast<Slot>(&WithoutResult<Served>));
    } else {
      vtable.push_back(reinterpret_cast<Slot>(&WithResult<Served, MarshalOf<Result>>));
    }
  }

 private:
  static HRESULT GuardCall(Dual* self, auto work) {
    const ServedClass& served = self->object->Served();
    return Guard(work, served.prog_id.c_str(), served.info.dual.iid);
  }

  template <class Served>
  static HRESULT __stdcall WithoutResult(Dual* self, typename Argument<Plain>::Wire... wire) {
    return GuardCall(self, [&] {
      [self](Argument<Plain>&&... arguments) {
        Route::template Follow<void>(Unwrap<Served>(*self->object), arguments.value...);
        (arguments.HandBack(), ...);
      }(Argument<Plain>(wire)...);
    });
  }

  template <class Served, class Answer>
  static HRESULT __stdcall WithResult(Dual* self, typename Argument<Plain>::Wire... wire,
                                      typename Answer::Wire* result) {
    return GuardCall(self, [&] {
      Given(result) = {};
      [self, result](Argument<Plain>&&... arguments) {
        auto answer = Route::template Follow<std::remove_cvref_t<Result>>(
            Unwrap<Served>(*self->object), arguments.value...);
        (arguments.HandBack(), ...);
        Answer::Store(std::move(answer), *result);
      }(Argument<Plain>(wire)...);
    });
  }

  const wchar_t* name_;
  DISPID id_;
  const wchar_t* result_name_;
  std::array<Parameter, sizeof...(Plain)> parameters_{};
};

// The two accessors of a stored property.
template <class First, class Second>
class Pair {
 public:
  consteval Pair(const wchar_t* name, DISPID id) : first_(name, id), second_(name, id) {}

  void AddTo(ClassDescription& description) const {
    first_.AddTo(description);
    second_.AddTo(description);
  }

  template <class Served>
  static void AddSlots(std::vector<Slot>& vtable) {
    First::template AddSlots<Served>(vtable);
    Second::template AddSlots<Served>(vtable);
  }

 private:
  First first_;
  Second second_;
};

template <INVOKEKIND kKind, class Route>
using Called = Entry<kKind, Route, typename Route::Call>;

template <INVOKEKIND kKind, class Route>
using Assigned = Entry<kKind, Route, typename Route::Assign>;

}  // namespace detail

template <auto... kPath>
using Method = detail::Called<INVOKE_FUNC, detail::Path<kPath...>>;

// A method whose callers pass every argument by reference, however the C++ function takes it.
template <auto... kPath>
using MethodByReference = detail::Entry<INVOKE_FUNC, detail::Path<kPath...>,
                                        typename detail::Path<kPath...>::CallByReference>;

template <auto... kPath>
using Get = detail::Called<INVOKE_PROPERTYGET, detail::Path<kPath...>>;

template <auto... kPath>
using Put = detail::Assigned<INVOKE_PROPERTYPUT, detail::Path<kPath...>>;

template <auto... kPath>
using PutReference = detail::Assigned<INVOKE_PROPERTYPUTREF, detail::Path<kPath...>>;

// A field with both accessors, named for their order in the vtable.
template <auto... kPath>
using GetPut = detail::Pair<Get<kPath...>, Put<kPath...>>;

template <auto... kPath>
using PutGet = detail::Pair<Put<kPath...>, Get<kPath...>>;

// A member of the class's event interface. It takes no slot.
template <class... Plain>
class Event : detail::Entry<INVOKE_FUNC, void, void(Plain...)> {
 public:
  consteval Event(const wchar_t* name, DISPID id, std::initializer_list<Parameter> parameters = {})
      : Event::Entry(name, id, parameters) {}

  void AddTo(ClassDescription& description) const {
    description.events.push_back(this->Describe());
  }

  template <class Served>
  static void AddSlots(std::vector<Slot>& /*vtable*/) {}
};

}  // namespace vorn::com
