#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "data/schema/shared_room.h"
#include "requests/binding/method.h"
#include "requests/binding/request.h"

// What the generated request builders are made of. A request is made only through Requests::Make,
// of a method of one of the kinds of method.h, with arguments of the types that its kind asks for:
// a changed view only as a NewView, and a method behind a door only with the door's key. Nothing
// else can make one, so what the kinds keep out stays out whoever writes the call: the one maker
// of a request of holders (Create) takes a Passage too, which only Requests can make, so that a
// pointer to it, which an explicit instantiation can name though it is private, makes none.

namespace Binding {

template <typename View>
class NewView;

namespace Detail {

struct ArgumentHolder {
  /// What is sent: the argument as it was when the request was built.
  std::shared_ptr<const void> Value;
  /// The caller's variable, for a result; or the request's own, for a result that is handed over.
  void* Target = nullptr;
  /// For a result that no variable of the caller's holds before it has been held: hands the
  /// request's own to its holder, once the whole reply has been read and held, and only then.
  std::function<void()> HandOver;
};

class Requests {
  /// What Create asks of its caller, which only this class can make: a constructor cannot be
  /// named by a pointer to a member, so no explicit instantiation makes one either.
  class Passage {
  public:
    /// Copied by hand, so that no copy of bytes (std::bit_cast) can make one.
    Passage(const Passage&) noexcept {}

  private:
    Passage() = default;
    friend Requests;
  };

public:
  template <typename... Arguments>
  static RequestPtr Make(const OpenMethod<Arguments...>& method,
                         std::type_identity_t<Arguments>... arguments) {
    return Create(method, {Take<Arguments>(arguments)...}, Passage{});
  }

  /// The new view is read into the request's own copy, and handed to `view` once the reply has
  /// been read and held to all that the request holds; `view` holds it at once, and keeps only
  /// what its hold gives.
  template <typename View, typename... Rest>
  static RequestPtr Make(const ChangedMethod<std::shared_ptr<View>&, Rest...>& method,
                         NewView<View>& view, std::type_identity_t<Rest>... rest) {
    return Create(method, {Changed(view), Take<Rest>(rest)...}, Passage{});
  }

  template <typename Door, typename... Arguments>
  static RequestPtr Make(const DoorMethod<Door, Arguments...>& method, DoorKey<Door>,
                         std::type_identity_t<Arguments>... arguments) {
    return Create(method, {Take<Arguments>(arguments)...}, Passage{});
  }

private:
  /// One holder for each of the method's parameters.
  static RequestPtr Create(const MethodDescription& method, std::vector<ArgumentHolder> arguments,
                           Passage);

  /// The view as sent; the answer is read into a pointer of the request's own, which keeps the
  /// view sent where the reply leaves it out, and goes to nobody but `view`.
  template <typename View>
  static ArgumentHolder Changed(NewView<View>& view) {
    using ViewPtr = std::shared_ptr<View>;
    const std::shared_ptr<ViewPtr> answered = Schema::MakeShared<ViewPtr>(view.Sent);
    return {Schema::MakeShared<ViewPtr>(view.Sent), answered.get(),
            [&view, answered] { view.Take(std::move(*answered)); }};
  }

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
