#pragma once

#include <memory>
#include <string>

#include "domains/disk_new_view/change_allowance.h"
#include "domains/disk_new_view/change_kinds.h"
#include "requests/binding/new_view.h"

// What the disk manager's answer to a change must hold before anything of it is taken. The view
// answered is held as a whole to the view sent: it shows the change planned, as each kind of
// change says (change_kinds.h), and differs from the view sent in nothing else than its kind
// allows (change_allowance.h), item by item and field by field, with the plan sent followed by
// lines of the change alone. Otherwise Hold throws Code::NewViewContradicted, which names what was
// asked and what the view answered holds instead.

template <>
struct Binding::ViewHold<DiskManagement::View> {
  using ViewPtr = std::shared_ptr<DiskManagement::View>;

  template <DiskManagement::HasAllowance Change>
  static ViewPtr Hold(const ViewPtr& sent, ViewPtr answered, const Change& change) {
    static const DiskManagement::View None;
    const std::u16string asked = Done(sent, answered, change);
    const DiskManagement::View& before = sent ? *sent : None;
    DiskManagement::RequireOnlyAllowed(before, *answered, asked,
                                       DiskManagement::AllowanceOf(before, *answered, change));
    return answered;
  }

private:
  // Each holds the view answered to showing the change, and returns how a refusal names it.
  static std::u16string Done(const ViewPtr& sent, const ViewPtr& answered,
                             const DiskManagement::DiskCopy& change);
  static std::u16string Done(const ViewPtr& sent, const ViewPtr& answered,
                             const DiskManagement::SpaceDeletion& change);
  static std::u16string Done(const ViewPtr& sent, const ViewPtr& answered,
                             const DiskManagement::PartitionPlan& change);
  static std::u16string Done(const ViewPtr& sent, const ViewPtr& answered,
                             const DiskManagement::DiskConversion& change);
  static std::u16string Done(const ViewPtr& sent, const ViewPtr& answered,
                             const DiskManagement::SourceSetting& change);
  static std::u16string Done(const ViewPtr& sent, const ViewPtr& answered,
                             DiskManagement::Setting change);
  static std::u16string Done(const ViewPtr& sent, const ViewPtr& answered,
                             const DiskManagement::RecoverySetting& change);
  static std::u16string Done(const ViewPtr& sent, const ViewPtr& answered,
                             const DiskManagement::DiskAutomapping& change);
  static std::u16string Done(const ViewPtr& sent, const ViewPtr& answered,
                             const DiskManagement::VolumeAutomapping& change);
};
