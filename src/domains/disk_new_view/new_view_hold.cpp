#include "domains/disk_new_view/new_view_hold.h"

#include <string>
#include <utility>

#include "domains/disk_new_view/disk_model.h"

namespace Binding {

template <DiskManagement::ChangeKind Change>
requires DiskManagement::HasExpectation<Change> ViewHold<DiskManagement::View>::ViewPtr
ViewHold<DiskManagement::View>::Hold(const ViewPtr& sent, ViewPtr answered, const Change& change) {
  // A view that cannot exist is refused whatever the change; the view that the change implies
  // is still worked out, and only read, to name the value that the answer holds otherwise.
  const std::u16string impossible = DiskManagement::CannotExist(sent.get(), answered.get());
  static const DiskManagement::View None;
  const DiskManagement::View& before = sent ? *sent : None;
  const DiskManagement::Expectation expected =
      DiskManagement::ExpectationOf(before, answered ? *answered : None, change);
  DiskManagement::RequireExpected(sent.get(), answered.get(), expected, impossible);
  return answered;
}

DiskManagement::DiskModel ViewHold<DiskManagement::View>::Given(ViewPtr held) {
  return DiskManagement::DiskModel(std::move(held));
}

// Each kind of change_kinds.h, which are all that the hold takes.
using DiskHold = ViewHold<DiskManagement::View>;
template DiskHold::ViewPtr DiskHold::Hold(const ViewPtr&, ViewPtr, const DiskManagement::DiskCopy&);
template DiskHold::ViewPtr DiskHold::Hold(const ViewPtr&, ViewPtr,
                                          const DiskManagement::SpaceDeletion&);
template DiskHold::ViewPtr DiskHold::Hold(const ViewPtr&, ViewPtr,
                                          const DiskManagement::PartitionPlan&);
template DiskHold::ViewPtr DiskHold::Hold(const ViewPtr&, ViewPtr,
                                          const DiskManagement::DiskConversion&);
template DiskHold::ViewPtr DiskHold::Hold(const ViewPtr&, ViewPtr,
                                          const DiskManagement::SourceSetting&);
template DiskHold::ViewPtr DiskHold::Hold(const ViewPtr&, ViewPtr,
                                          const DiskManagement::RecoverySetting&);
template DiskHold::ViewPtr DiskHold::Hold(const ViewPtr&, ViewPtr, const DiskManagement::Setting&);
template DiskHold::ViewPtr DiskHold::Hold(const ViewPtr&, ViewPtr,
                                          const DiskManagement::DiskAutomapping&);
template DiskHold::ViewPtr DiskHold::Hold(const ViewPtr&, ViewPtr,
                                          const DiskManagement::VolumeAutomapping&);

}  // namespace Binding
