#pragma once

#include <memory>
#include <utility>

// A service that keeps a plan of changes in a view answers each change with the view's new state.
// Nothing of that state is read before it has been held to the change that the caller planned:
// a method declared with a `changed` view takes a NewView in its place, and the reply goes into
// it, whence only Hold takes it out.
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

template <typename View>
class NewView;

namespace Detail {
/// Where the generated request reads the answer into; what it sends is the view as it was given.
/// Only the generated requests call it: the architecture check refuses its name in any other
/// file, so that nothing takes an answer past its hold.
template <typename View>
std::shared_ptr<View>& AnswerOf(NewView<View>& view) {
  return view.Answered;
}
}  // namespace Detail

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
  friend std::shared_ptr<View>& Detail::AnswerOf<View>(NewView&);

  /// Other holders of the view keep it as it was: the request replaces the pointer.
  const std::shared_ptr<View> Sent;
  std::shared_ptr<View> Answered;
};

}  // namespace Binding
