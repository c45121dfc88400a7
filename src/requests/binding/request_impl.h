#pragma once

#include <memory>
#include <type_traits>
#include <vector>

#include "data/schema/shared_room.h"
#include "requests/binding/method.h"
#include "requests/binding/request.h"

// What the generated request builders are made of. A request is made only through Requests::Make,
// of a method of one of the kinds of method.h, with arguments of the types that its kind asks for:
// a changed view only as a NewView, and a method behind a door only with the door's key. Nothing
// else can make one, so what the kinds keep out stays out whoever writes the call.

namespace Binding {

template <typename View>
class NewView;

namespace Detail {

struct ArgumentHolder {
  /// What is sent: the argument as it was when the request was built.
  std::shared_ptr<const void> Value;
  /// The caller's variable, for a result.
  void* Target = nullptr;
};

class Requests {
public:
  template <typename... Arguments>
  static RequestPtr Make(const OpenMethod<Arguments...>& method,
                         std::type_identity_t<Arguments>... arguments) {
    return Create(method, {Take<Arguments>(arguments)...});
  }

  /// The new view is read into `view`, whence only its hold takes it.
  template <typename View, typename... Rest>
  static RequestPtr Make(const ChangedMethod<std::shared_ptr<View>&, Rest...>& method,
                         NewView<View>& view, std::type_identity_t<Rest>... rest) {
    return Create(method, {Take<std::shared_ptr<View>&>(view.Answered), Take<Rest>(rest)...});
  }

  template <typename Door, typename... Arguments>
  static RequestPtr Make(const DoorMethod<Door, Arguments...>& method, DoorKey<Door>,
                         std::type_identity_t<Arguments>... arguments) {
    return Create(method, {Take<Arguments>(arguments)...});
  }

private:
  /// One holder for each of the method's parameters.
  static RequestPtr Create(const MethodDescription& method, std::vector<ArgumentHolder> arguments);

  template <typename Argument>
  static ArgumentHolder Take(Argument argument) {
    using Value = std::remove_cvref_t<Argument>;
    ArgumentHolder holder{Schema::MakeShared<Value>(argument)};
    if constexpr (std::is_same_v<Argument, Value&>)
      holder.Target = &argument;
    return holder;
  }
};

}  // namespace Detail
}  // namespace Binding
