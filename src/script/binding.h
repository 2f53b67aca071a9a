// The typed binding: makes a script member of a C++ function by reading its signature.
//
//   Members<HashedDataWrapper>(table)
//       .Method<&Hashed::Hash>("Hash")
//       .Property<&Hashed::get_Algorithm, &Hashed::put_Algorithm>("Algorithm")
//       .ReadOnly<&Hashed::get_Value>("Value");
//
// Two kinds of function can be bound:
//  - An operation, a member of the implementation or a static function, answers an HRESULT. When
//    its last parameter is a pointer, that is where it puts the member's result.
//  - A handler, a member of the wrapper, returns the member's result and throws on failure. It is
//    written only where a member has rules of its own.
// A plain value, a public data member that a page reads and writes as it likes, is bound as a
// field and needs neither.
//
// Arguments are counted by CallRules, then converted from left to right. FromScript and ToScript
// list the types that parameters and results can have.
#pragma once

#include <functional>
#include <optional>
#include <tuple>
#include <type_traits>

#include "script/conversions.h"
#include "script/wrapper.h"

namespace Dedidav {

// A flag that a page may give as a Bool or as a number, where anything but 0 is true.
struct BoolOrNumber {
  bool value = false;
  operator bool() const { return value; }
};

namespace Binding {

template <class T, class... Candidates>
concept OneOf = (std::is_same_v<T, Candidates> || ...);

template <class T, template <class> class Template>
constexpr bool kIsA = false;
template <class T, template <class> class Template>
constexpr bool kIsA<Template<T>, Template> = true;

// The integer that stands for a number or an enumeration.
template <class T>
using IntegerOf = typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>,
                                              std::type_identity<T>>::type;

// A parameter of 32 unsigned bits, such as a DWORD of flags.
template <class T>
concept UnsignedWord = sizeof(T) == sizeof(DWORD) && std::is_unsigned_v<IntegerOf<T>>;

template <class T>
T FromScript(NPP npp, const NPVariant& value) {
  if constexpr (OneOf<T, NPVariant>) {
    return value;
  } else if constexpr (OneOf<T, bool>) {
    return NPVariantToBool(value);
  } else if constexpr (OneOf<T, BoolOrNumber>) {
    return {value.type == NPVariantType_Bool ? NPVariantToBool(value) : NPVariantToInt(value) != 0};
  } else if constexpr (OneOf<T, EncodingType>) {
    return NPVariantToEncodingType(value);
  } else if constexpr (OneOf<T, ContentEncoding>) {
    return NPVariantToContentEncoding(value);
  } else if constexpr (UnsignedWord<T>) {
    return static_cast<T>(NPVariantToDword(value));
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return static_cast<T>(NPVariantToInt(value));
  } else if constexpr (OneOf<T, std::string_view, std::string>) {
    return T(NPVariantToString(value));
  } else if constexpr (OneOf<T, ByteView, CBlob>) {  // the UTF-8 bytes of a String
    return T(AsBytes(NPVariantToString(value)));
  } else if constexpr (OneOf<T, WString>) {
    return ToWide(NPVariantToString(value));
  } else if constexpr (OneOf<T, CDateTime>) {
    return NPVariantToDateTime(npp, value);
  } else if constexpr (kIsA<T, std::optional>) {  // tells "not given" from the default
    return FromScript<typename T::value_type>(npp, value);
  } else {
    static_assert(kIsA<T, std::shared_ptr>, "no script value converts to this type");
    T impl = FindImpl<typename T::element_type>(value);
    Require(impl != nullptr, E_INVALIDARG);
    return impl;
  }
}

template <class T>
OwnedVariant ToScript(NPP npp, T value) {
  if constexpr (OneOf<T, OwnedVariant>) {
    return value;
  } else if constexpr (OneOf<T, bool>) {
    return OwnedVariant(BoolToNPVariant(value));
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return OwnedVariant(IntToNPVariant(static_cast<int>(value)));
  } else if constexpr (OneOf<T, std::string>) {
    return StringToNPVariant(value);
  } else if constexpr (OneOf<T, WString>) {
    return StringToNPVariant(ToNarrow(value));
  } else if constexpr (OneOf<T, CDateTime>) {
    return DateTimeToNPVariant(npp, value);
  } else {
    static_assert(kIsA<T, std::shared_ptr>, "this type converts to no script value");
    return OwnedVariant(HandOut(npp, std::move(value)));
  }
}

template <class Function>
struct Signature;

template <class R, class... P>
struct Signature<R (*)(P...)> {
  using Class = void;
  using Result = R;
  using Parameters = std::tuple<std::remove_cvref_t<P>...>;
  using Last = std::tuple_element_t<sizeof...(P), std::tuple<void, P...>>;
};

template <class R, class C, class... P>
struct Signature<R (C::*)(P...)> : Signature<R (*)(P...)> {
  using Class = C;
};

template <class R, class C, class... P>
struct Signature<R (C::*)(P...) const> : Signature<R (C::*)(P...)> {};

// Runs an operation or a handler and converts what it gives.
template <auto Function, class Wrapper, class... Values>
OwnedVariant Run(Wrapper& self, Values&&... values) {
  using Traits = Signature<decltype(Function)>;
  if constexpr (std::is_base_of_v<ScriptableObject, typename Traits::Class>) {
    if constexpr (std::is_void_v<typename Traits::Result>) {
      (self.*Function)(std::move(values)...);
      return {};
    } else {
      return ToScript(self.npp(), (self.*Function)(std::move(values)...));
    }
  } else {
    static_assert(std::is_same_v<typename Traits::Result, HRESULT>);
    const auto operation = [&](auto... out) {
      if constexpr (std::is_void_v<typename Traits::Class>) {
        CheckHr(Function(std::move(values)..., out...));
      } else {
        typename Traits::Class& impl = self.impl();  // may be a base of the implementation
        CheckHr((impl.*Function)(std::move(values)..., out...));
      }
    };
    if constexpr (std::is_pointer_v<typename Traits::Last>) {
      std::remove_pointer_t<typename Traits::Last> result{};
      operation(&result);
      return ToScript(self.npp(), std::move(result));
    } else {
      operation();
      return {};
    }
  }
}

void CheckArgumentCount(Arguments arguments, int parameters, const CallRules& rules);

// The value that `Path` leads to from `object`, one public data member at a time.
template <auto Member, auto... Path>
auto& MemberOf(auto& object) {
  if constexpr (sizeof...(Path) == 0) {
    return object.*Member;
  } else {
    return MemberOf<Path...>(object.*Member);
  }
}

template <class Wrapper, auto... Path>
auto& FieldOf(ScriptableObject& self) {
  return MemberOf<Path...>(static_cast<Wrapper&>(self).impl());
}

// The getter and the setter of a plain value, with the conversions of its type.
template <class Wrapper, auto... Path>
OwnedVariant GetField(ScriptableObject& self, Arguments arguments, const CallRules& rules) {
  CheckArgumentCount(arguments, 0, rules);
  return ToScript(self.npp(), FieldOf<Wrapper, Path...>(self));
}

template <class Wrapper, auto... Path>
OwnedVariant SetField(ScriptableObject& self, Arguments arguments, const CallRules& rules) {
  using Value = std::remove_reference_t<decltype(FieldOf<Wrapper, Path...>(self))>;
  CheckArgumentCount(arguments, 1, rules);
  Value value = FromScript<Value>(self.npp(), arguments[0]);
  FieldOf<Wrapper, Path...>(self) = std::move(value);
  return {};
}

// `Parameters` is a tuple of the types that the arguments are read as.
template <class Wrapper, auto Function,
          class Parameters = typename Signature<decltype(Function)>::Parameters>
OwnedVariant Call(ScriptableObject& self, Arguments arguments, const CallRules& rules) {
  constexpr std::size_t kCount = std::tuple_size_v<Parameters> -
                                 std::is_pointer_v<typename Signature<decltype(Function)>::Last>;
  CheckArgumentCount(arguments, kCount, rules);
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    // Braces, so that the first wrong argument is the one that is reported.
    [[maybe_unused]] std::tuple<std::tuple_element_t<I, Parameters>...> values{
        I < arguments.size()
            ? FromScript<std::tuple_element_t<I, Parameters>>(self.npp(), arguments[I])
            : std::tuple_element_t<I, Parameters>{}...};
    if (rules.parentsDialogs) SetCspParentWindow(self.npp());
    return Run<Function>(static_cast<Wrapper&>(self), std::get<I>(values)...);
  }
  (std::make_index_sequence<kCount>());
}

}  // namespace Binding

// Fills the class table of `Wrapper`. A name that is already there keeps its entry.
template <class Wrapper>
class Members {
 public:
  explicit Members(ScriptableClass& table) : table_(table) {
    if constexpr (std::is_constructible_v<Wrapper, NPP>) table.create = Make<>;
    if constexpr (requires { typename Wrapper::Implementation; }) {
      using Impl = typename Wrapper::Implementation;
      ScriptClassOf<Impl>::table = &table;
      if constexpr (std::is_constructible_v<Wrapper, NPP, std::shared_ptr<Impl>>) {
        ScriptClassOf<Impl>::wrap = Make<std::shared_ptr<Impl>>;
      }
    }
  }

  template <auto Function>
  Members& Method(const char* name, CallRules rules = {}) {
    table_.methods.try_emplace(NPN_GetStringIdentifier(name),
                               MethodEntry{Binding::Call<Wrapper, Function>, rules});
    return *this;
  }

  // `As`, when given, is the type that the new value is read as, in place of the setter's own.
  template <auto Getter, auto Setter, class... As>
  Members& Property(const char* name) {
    return AddProperty(name, Binding::Call<Wrapper, Getter>, SetterOf<Setter, As...>());
  }

  template <auto Getter>
  Members& ReadOnly(const char* name) {
    return AddProperty(name, Binding::Call<Wrapper, Getter>, nullptr);
  }

  template <auto Setter, class... As>
  Members& WriteOnly(const char* name) {
    return AddProperty(name, nullptr, SetterOf<Setter, As...>());
  }

  // A property that reads and writes a plain value of the implementation, which has no rule of its
  // own: `Path` names the public data members that lead to it, as in &Impl::dialogs,
  // &Dialogs::silent.
  template <auto... Path>
  Members& Field(const char* name) {
    return AddProperty(name, Binding::GetField<Wrapper, Path...>,
                       Binding::SetField<Wrapper, Path...>);
  }

 private:
  template <class... Impl>
  static std::unique_ptr<ScriptableObject> Make(NPP npp, Impl... impl) {
    return std::make_unique<Wrapper>(npp, std::move(impl)...);
  }

  template <auto Setter, class... As>
  static Handler SetterOf() {
    return Binding::Call<Wrapper, Setter, std::tuple<As>...>;
  }

  Members& AddProperty(const char* name, Handler getter, Handler setter) {
    table_.properties.try_emplace(NPN_GetStringIdentifier(name), PropertyEntry{getter, setter});
    return *this;
  }

  ScriptableClass& table_;
};

}  // namespace Dedidav
