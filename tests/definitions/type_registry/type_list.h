#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "data/schema/type.h"
#include "requests/binding/request_impl.h"

namespace Testing {

using ValueUser = std::function<void(void* value)>;

struct DeclaredType {
  std::string_view Name;
  const Schema::CompoundType& Description;
  /// Lends out a default-constructed value.
  void (*WithNew)(const ValueUser& use);
};

template <typename T>
void WithNew(const ValueUser& use) {
  T value;
  use(&value);
}

/// Every struct, family and record. The definition compiler writes this function.
std::vector<DeclaredType> DeclaredTypes();

/// Gets a default-constructed value for each parameter of a method, and a function that builds
/// the method's request from them as they are then: the caller's variables for its results.
using CallUser = std::function<void(std::span<void* const> values,
                                    const std::function<Binding::RequestPtr()>& build)>;

/// A method declared with `answers`.
struct KeyedMethod {
  const Binding::MethodDescription& Method;
  void (*WithCall)(const Binding::MethodDescription& method, const CallUser& use);
};

template <typename... Arguments>
void WithCall(const Binding::MethodDescription& method, const CallUser& use) {
  std::tuple<std::remove_cvref_t<Arguments>...> values;
  std::apply(
      [&](auto&... each) {
        const std::vector<void*> addresses{&each...};
        use(addresses, [&] {
          return Binding::Detail::MakeRequest(
              static_cast<const Binding::Method<Arguments...>&>(method), each...);
        });
      },
      values);
}

template <typename... Arguments>
KeyedMethod KeyedMethodOf(const Binding::Method<Arguments...>& method) {
  return {method, WithCall<Arguments...>};
}

/// Every method that fetches items by a key. The definition compiler writes this function too.
std::vector<KeyedMethod> KeyedMethods();

/// Every method that answers by place, declared `answers ... by place`; written the same way.
std::vector<KeyedMethod> PlacedMethods();

}  // namespace Testing
