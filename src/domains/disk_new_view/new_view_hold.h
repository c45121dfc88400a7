#pragma once

#include <memory>

#include "domains/disk_new_view/change_asked.h"
#include "domains/disk_new_view/change_expectation.h"
#include "domains/disk_new_view/change_kinds.h"
#include "domains/disk_new_view/change_refusal.h"
#include "domains/disk_new_view/view_validity.h"
#include "requests/binding/new_view.h"

// What the disk manager's answer to a change must hold before anything of it is taken. The view
// answered holds every disk that the view sent held, as it was, and is otherwise the view that the
// change implies (change_expectation.h), item by item and field by field, with the plan sent
// followed by exactly the change's own lines. Otherwise Hold throws Code::NewViewContradicted,
// which names what was asked, the item and the field, the value implied and the value answered.
// Only the kinds of change_kinds.h are held, each by the expectation that change_expectation.h
// declares.

namespace DiskManagement {
class DiskModel;
}

template <>
struct Binding::ViewHold<DiskManagement::View> {
  using ViewPtr = std::shared_ptr<DiskManagement::View>;

  /// Compiled once, in new_view_hold.cpp, for each kind: so the one hold's code is in this
  /// component's objects alone, and architecture.symbols refuses any other object that holds code
  /// of a hold of this view, however its source names the view.
  template <DiskManagement::ChangeKind Change>
  requires DiskManagement::HasExpectation<Change>
  static ViewPtr Hold(const ViewPtr& sent, ViewPtr answered, const Change& change);

  /// What a new view gives of the view that its hold passed: the model of it (disk_model.h), so
  /// that nobody takes the raw view out of a change's answer.
  static DiskManagement::DiskModel Given(ViewPtr held);
};
