#pragma once

#include <exception>
#include <memory>
#include <stdexcept>
#include <utility>

#include "requests/binding/request_impl.h"

// A service that keeps a plan of changes in a view answers each change with the view's new state.
// Nothing of that state is kept before it has been held to the change that the caller planned:
// a method declared with a `changed` view takes a NewView in its place, made with the view sent
// and the change. The request reads the answer into a pointer of its own, and only once the whole
// reply has been read and held (its keys, its places) hands it to the NewView, which holds it at
// once and keeps only what the hold gives: the view held, or the refusal. So no member of a
// NewView ever has an answer that has not been held, and nothing that reaches its members (an
// explicit instantiation may name private ones) finds one. The method's constant is a
// Binding::ChangedMethod, which is asked for only with a NewView, so that no caller can have the
// answer read into a view of its own.
//
//     Binding::NewView<View> copied(view, DiskCopy{...});
//     Call(target, MakeCopyDiskRequest(copied, source, destination, options));
//     model = copied.Hold();
//
// A change that names results of the same reply (a context answered, checkpoints) refers to the
// caller's variables for them, which the reply has written by the time the NewView holds it.
// The view's domain says once, in a specialization of ViewHold, what each kind of change must
// leave in the view, and how a view that does not hold it is refused.

namespace Binding {

/// Declared for each kind of view by its domain, once: `static std::shared_ptr<View>
/// Hold(const std::shared_ptr<View>& sent, std::shared_ptr<View> answered, const Change&)` for
/// each kind of change, which throws Common::Error where the answer does not hold the change,
/// and `static Given(std::shared_ptr<View> held)`, what NewView::Hold gives of the view held.
template <typename View>
struct ViewHold;

/// The view that a change is sent with, and then what its hold gave of the view answered.
template <typename View>
class NewView {
public:
  using ViewPtr = std::shared_ptr<View>;

  /// The change is kept as given, and so are the caller's variables that it refers to, which
  /// must live until the reply has been read.
  template <typename Change>
  NewView(ViewPtr sent, Change change)
    : Sent(std::move(sent)),
      Asked(std::make_shared<const Change>(std::move(change))),
      HoldAsked(&HoldTo<Change>) {}

  NewView(const NewView&) = delete;
  NewView& operator=(const NewView&) = delete;

  /// What the view's hold gives of the answered view, held to the change (for the disks, the
  /// model of it, never the raw view); throws the hold's refusal where it does not hold it. Only
  /// after the request's reply has been read with success.
  auto Hold() const {
    if (Refusal)
      std::rethrow_exception(Refusal);
    if (!Taken)
      throw std::logic_error("A new view is held only once its request has been answered.");
    return ViewHold<View>::Given(Held);
  }

private:
  /// The request of a changed method, the one way to ask for one (request_impl.h), gives the
  /// answer here as soon as it has been read, and nothing else reaches this: its class is defined
  /// wherever this one is, so that a class of its name made to give an answer of its own is a
  /// redefinition that the compiler refuses.
  friend class Detail::Requests;

  void Take(ViewPtr answered) {
    Taken = true;
    Held = nullptr;
    Refusal = nullptr;
    try {
      Held = HoldAsked(Sent, std::move(answered), Asked.get());
    } catch (...) {
      Refusal = std::current_exception();
    }
  }

  template <typename Change>
  static ViewPtr HoldTo(const ViewPtr& sent, ViewPtr answered, const void* change) {
    return ViewHold<View>::Hold(sent, std::move(answered), *static_cast<const Change*>(change));
  }

  /// Other holders of the view keep it as it was: the request reads the answer into a pointer of
  /// its own.
  const ViewPtr Sent;
  const std::shared_ptr<const void> Asked;
  ViewPtr (*const HoldAsked)(const ViewPtr&, ViewPtr, const void*);
  bool Taken = false;
  ViewPtr Held;
  std::exception_ptr Refusal;
};

}  // namespace Binding
