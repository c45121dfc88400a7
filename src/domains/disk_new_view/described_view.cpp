#include "domains/disk_new_view/described_view.h"

#include "domains/disk_new_view/view_validity.h"

namespace DiskManagement {

Binding::RequestPtr DescribedView::Request(const ComputerIdentifier& machine) {
  return DiskManager::MakeGetViewRequest(Key{}, Answered, machine);
}

Common::Error DescribedView::Ask(const DiskManager_Proxy& manager,
                                 const ComputerIdentifier& machine) {
  return manager.GetView(Key{}, Answered, machine);
}

std::shared_ptr<View> DescribedView::Hold() const {
  RequirePossible(Answered.get());
  return Answered;
}

}  // namespace DiskManagement
