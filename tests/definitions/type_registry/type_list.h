#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include "data/schema/type.h"
#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/new_view_hold.h"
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
          return Binding::Detail::Requests::Make(
              static_cast<const Binding::OpenMethod<Arguments...>&>(method), each...);
        });
      },
      values);
}

/// The same for a method that changes a view, which is asked for with a NewView of the view's
/// value when the request is built; the answer goes to that NewView, held as a setting that
/// changes nothing of it, which nobody here takes. The disk manager's is the one view that
/// methods change.
template <typename View, typename... Rest>
void WithChangingCall(const Binding::MethodDescription& method, const CallUser& use) {
  std::tuple<std::shared_ptr<View>, std::remove_cvref_t<Rest>...> values;
  std::optional<Binding::NewView<View>> changed;
  std::apply(
      [&](auto& view, auto&... rest) {
        const std::vector<void*> addresses{&view, &rest...};
        use(addresses, [&] {
          changed.emplace(view, DiskManagement::Setting::Selection);
          return Binding::Detail::Requests::Make(
              static_cast<const Binding::ChangedMethod<std::shared_ptr<View>&, Rest...>&>(method),
              *changed, rest...);
        });
      },
      values);
}

/// The same for a method that reads a view and changes nothing of it, which is asked for only
/// through a model of the view: one of an empty machine, whose view stands where the method's is.
template <typename... Rest>
void WithModelCall(const Binding::MethodDescription& method, const CallUser& use) {
  using DiskManagement::View;
  using Door =
      Binding::DoorMethod<DiskManagement::ModelRequests, const std::shared_ptr<View>&, Rest...>;
  const DiskManagement::DiskModel model(
      std::make_shared<View>(View{.Target = std::make_shared<DiskManagement::Computer>()}));
  std::tuple<std::shared_ptr<View>, std::remove_cvref_t<Rest>...> values;
  std::apply(
      [&](auto& view, auto&... rest) {
        const std::vector<void*> addresses{&view, &rest...};
        use(addresses, [&] { return model.Request(static_cast<const Door&>(method), rest...); });
      },
      values);
}

template <typename... Arguments>
KeyedMethod KeyedMethodOf(const Binding::OpenMethod<Arguments...>& method) {
  return {method, WithCall<Arguments...>};
}

template <typename View, typename... Rest>
KeyedMethod KeyedMethodOf(const Binding::ChangedMethod<std::shared_ptr<View>&, Rest...>& method) {
  return {method, WithChangingCall<View, Rest...>};
}

template <typename... Rest>
KeyedMethod KeyedMethodOf(
    const Binding::DoorMethod<DiskManagement::ModelRequests,
                              const std::shared_ptr<DiskManagement::View>&, Rest...>& method) {
  return {method, WithModelCall<Rest...>};
}

/// Every method that fetches items by a key. The definition compiler writes this function too.
std::vector<KeyedMethod> KeyedMethods();

/// Every method that answers by place, declared `answers ... by place`; written the same way.
std::vector<KeyedMethod> PlacedMethods();

}  // namespace Testing
