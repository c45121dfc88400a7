// The doors of a new view's hold as a command's own file meets them: it includes what a command
// includes, and nothing of how requests are made. As it stands, this file holds a change through
// the hold and compiles; compile_doors.py compiles it again once for each WAY below and holds the
// compiler to refusing it, for the reason given.

#include <memory>

#include "domains/disk_new_view/change_expectation.h"

#if WAY == 20  // a kind of one's own: "required for the satisfaction of 'ChangeKind<Change>'"
namespace DiskManagement {
struct LaxChange {};
inline Expectation ExpectationOf(const View&, const View& answered, const LaxChange&) {
  return {.Implied = std::make_shared<View>(answered)};
}
}  // namespace DiskManagement
#endif

#include "domains/disk_new_view/new_view_hold.h"
#include "interfaces/disk.h"
#include "tests/support/disk_model/unmodelled_view.h"

#if WAY == 21  // a class named as its friend: "redefinition of 'class Binding::Detail::Requests'"
namespace Binding::Detail {
class Requests {
public:
  template <typename View>
  static void Give(NewView<View>& view, std::shared_ptr<View> answered) {
    view.Held = std::move(answered);
  }
};
}  // namespace Binding::Detail
#endif

namespace {

using DiskManagement::View;

[[maybe_unused]] std::shared_ptr<View> HoldAsACommand(Binding::NewView<View>& changed) {
  // The answer is taken only once it holds the change asked.
  std::shared_ptr<View> view = DiskManagement::UnmodelledView(changed.Hold());
#if WAY == 21
  Binding::Detail::Requests::Give(changed, view);
#elif WAY == 20
  Binding::NewView<View> lax(view, DiskManagement::LaxChange{});
#endif
  return view;
}

}  // namespace
