#pragma once

#include <memory>
#include <utility>

#include "requests/binding/request_impl.h"

// A service that keeps a plan of changes in a view answers each change with the view's new state.
// Nothing of that state is read before it has been held to the change that the caller planned:
// a method declared with a `changed` view takes a NewView in its place, and the reply goes into
// it, whence only Hold takes it out. The method's constant is a Binding::ChangedMethod, which is
// asked for only with a NewView, so that no caller can have the answer read into a view of its
// own.
//
//     Binding::NewView<View> copied(view);
//     Call(target, MakeCopyDiskRequest(copied, source, destination, options));
//     view = copied.Hold(DiskCopy{...});
//
// The view's domain says once, in a specialization of ViewHold, what each kind of change must
// leave in the view, and how a view that does not hold it is refused.

namespace Binding {

/// Declared for each kind of view by its domain, once: `static std::shared_ptr<View>
/// Hold(const std::shared_ptr<View>& sent, std::shared_ptr<View> answered, const Change&)` for
/// each kind of change, which throws Common::Error where the answer does not hold the change.
template <typename View>
struct ViewHold;

/// The view that a change is sent with, and then the one that the service answered it with.
template <typename View>
class NewView {
public:
  explicit NewView(std::shared_ptr<View> sent) : Sent(sent), Answered(std::move(sent)) {}

  /// The answered view, once it holds the change; throws where it does not.
  template <typename Change>
  std::shared_ptr<View> Hold(const Change& change) const {
    return ViewHold<View>::Hold(Sent, Answered, change);
  }

private:
  /// The request of a changed method, the one way to ask for one (request_impl.h), reads the
  /// answer in; what it sends is the view as it was given. Nothing else reaches it: its class is
  /// defined wherever this one is, so that a class of its name made to read the answer is a
  /// redefinition that the compiler refuses.
  friend class Detail::Requests;

  /// Other holders of the view keep it as it was: the request replaces the pointer.
  const std::shared_ptr<View> Sent;
  std::shared_ptr<View> Answered;
};

}  // namespace Binding
