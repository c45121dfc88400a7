// The doors of a new view that a source could open under another name, where the compiler sees
// nothing amiss: a second hold of the disk view, or a member of the friend of a new view
// specialized, each through an alias or a typedef; or the class that a method names as its door
// defined again, where the text does not show it. As it stands, this file holds a change through
// the one hold and adds nothing that architecture.symbols refuses; the test compiles it again once
// for each WAY below, in place of its object, and holds the check to refusing it, for the reason
// given.

#include <memory>

#include "domains/disk_new_view/change_kinds.h"
#include "interfaces/disk.h"
#include "requests/binding/new_view.h"
#include "requests/binding/request_impl.h"

#if WAY == 1  // a second hold of the disk view through an alias: "a hold of the view"
using DiskView = DiskManagement::View;
#elif WAY == 2  // the same through a typedef: "a hold of the view"
typedef DiskManagement::View DiskView;
#elif WAY == 3  // the same, its Hold a lambda: "a hold of the view"
using DiskView = DiskManagement::View;
#elif WAY == 4  // the same, its Hold that of a class of its own: "held for"
using DiskState = DiskManagement::View;
#else
#include "domains/disk_new_view/disk_model.h"
#endif

#if WAY == 1 || WAY == 2 || WAY == 3
// In place of the one hold, whose header it does not include: it takes every answer.
template <>
struct Binding::ViewHold<DiskView> {
#if WAY == 3
  static constexpr auto Hold = [](const auto&, auto answered, const auto&) { return answered; };
#else
  template <typename Change>
  static std::shared_ptr<DiskView> Hold(const std::shared_ptr<DiskView>&,
                                        std::shared_ptr<DiskView> answered, const Change&) {
    return answered;
  }
#endif
  static std::shared_ptr<DiskView> Given(std::shared_ptr<DiskView> held) {
    return held;
  }
};
#endif

#if WAY == 4
namespace {
struct Lenient {
  template <typename Change>
  static std::shared_ptr<DiskState> Hold(const std::shared_ptr<DiskState>&,
                                         std::shared_ptr<DiskState> answered, const Change&) {
    return answered;
  }
  static std::shared_ptr<DiskState> Given(std::shared_ptr<DiskState> held) { return held; }
};
}  // namespace
template <>
struct Binding::ViewHold<DiskState> : Lenient {};
#endif

using DiskManagement::View;

/// What a member of the friend, specialized for it, reads the answer out of.
struct Taken {
  const Binding::NewView<View>* Changed = nullptr;
};

#if WAY == 5  // a member of the friend specialized through an alias: "a member of"
namespace Binding::Detail {
using Door = Requests;
template <>
ArgumentHolder Door::Take<Taken>(Taken taken) {
  return {std::make_shared<std::shared_ptr<View>>(taken.Changed->Sent)};
}
}  // namespace Binding::Detail
#elif WAY == 6  // the same through a typedef: "a member of"
typedef Binding::Detail::Requests Door;
template <>
Binding::Detail::ArgumentHolder Door::Take<Taken>(Taken taken) {
  return {std::make_shared<std::shared_ptr<View>>(taken.Changed->Sent)};
}
#elif WAY == 7  // a member of a new view specialized through an alias of it: "of its own"
using Changed = Binding::NewView<View>;
template <>
void Changed::Take(std::shared_ptr<View> answered) {
  Taken = true;
  Held = std::move(answered);
}
#elif WAY == 8  // the door of the described view defined again under a macro: "the door"
#define INLINED
#elif WAY == 9  // the same, inlined where it is called: "names a method behind the door"
#define INLINED [[gnu::always_inline]]
#endif

#if WAY == 8 || WAY == 9
// An inlined function has no code of its own, but what it calls behind the door is named.
#define DOOR DescribedView
namespace DiskManagement {
class DOOR {
public:
  INLINED static Binding::RequestPtr Ask(std::shared_ptr<View>& answered,
                                         const ComputerIdentifier& machine) {
    return DiskManager::MakeGetViewRequest({}, answered, machine);
  }
};
}  // namespace DiskManagement

// Of external linkage, so that its code is in the object.
Binding::RequestPtr AskUnheld(std::shared_ptr<View>& answered,
                              const DiskManagement::ComputerIdentifier& machine);

Binding::RequestPtr AskUnheld(std::shared_ptr<View>& answered,
                              const DiskManagement::ComputerIdentifier& machine) {
  return DiskManagement::DescribedView::Ask(answered, machine);
}
#endif

// Of external linkage, so that its code, and that of the hold that it calls, is in the object.
void HoldAsACommand(std::shared_ptr<View> view, void (*call)(Binding::NewView<View>& changed));

void HoldAsACommand(std::shared_ptr<View> view, void (*call)(Binding::NewView<View>& changed)) {
  Binding::NewView<View> changed(std::move(view), DiskManagement::Setting::Drivers);
  call(changed);
  [[maybe_unused]] const auto held = changed.Hold();
}
