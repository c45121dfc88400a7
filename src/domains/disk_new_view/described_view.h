#pragma once

#include <memory>

#include "base/common/error.h"
#include "interfaces/disk.h"
#include "requests/binding/request.h"

// The view of a machine as the disk manager describes it anew, the view that every later change
// starts from. It is asked for here alone: GetView's request and the proxy's method take a key
// that only this class can make, and the answer goes into the object that asked, whence only Hold
// takes it, once it is a view that disks can have (view_validity.h). So no caller can read a
// described view that has not been held, as no caller can read a change's answer before its hold.
//
//     DiskManagement::DescribedView described;
//     Call(target, described.Request(machine));
//     view = described.Hold();

namespace DiskManagement {

class DescribedView {
public:
  DescribedView() = default;
  /// The request reads its answer into this object, which stays where it is.
  DescribedView(const DescribedView&) = delete;
  DescribedView& operator=(const DescribedView&) = delete;

  /// GetView of the machine that the identifier names (an empty one names the target itself),
  /// whose answer goes into this object; the identifier outlives the request.
  [[nodiscard]] Binding::RequestPtr Request(const ComputerIdentifier& machine);

  /// The same, run by the proxy: its result.
  [[nodiscard]] Common::Error Ask(const DiskManager_Proxy& manager,
                                  const ComputerIdentifier& machine);

  /// The view answered, once it is one that disks can have: throws Code::NewViewContradicted,
  /// naming the item, the field and both values, otherwise. A view that is missing, or lacks its
  /// machine, is the caller's to refuse.
  [[nodiscard]] std::shared_ptr<View> Hold() const;

private:
  using Key = Binding::DoorKey<DescribedView>;

  std::shared_ptr<View> Answered;
};

}  // namespace DiskManagement
