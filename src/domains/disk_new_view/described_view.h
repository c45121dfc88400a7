#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>

#include "base/common/error.h"
#include "domains/disk_new_view/disk_model.h"
#include "interfaces/disk.h"
#include "requests/access/access_point.h"
#include "requests/binding/request.h"

// The view of a machine as the disk manager describes it anew, the view that every later change
// starts from. It is asked for here alone: GetView's request takes a key that only this class can
// make. The request reads the answer into a pointer of its own, and
// gives it here only once the reply has been read with success; this object holds it at once, to
// being a view that disks can have (view_validity.h), and keeps only what the hold gives: the
// model of the view held (disk_model.h), or the refusal. So no member of it ever has a view that
// has not been held, and nothing that reaches its members (an explicit instantiation may name
// private ones) finds one, as no caller can read a change's answer before its hold.
//
//     DiskManagement::DescribedView described;
//     Call(target, described.Request(machine));
//     const DiskModel model = described.Hold();

namespace DiskManagement {

class DescribedView {
public:
  // Out of line, as all its code is: the door's code is in its own object alone, which
  // architecture.symbols holds.
  DescribedView();
  ~DescribedView();
  /// The request gives its answer to this object, which stays where it is.
  DescribedView(const DescribedView&) = delete;
  DescribedView& operator=(const DescribedView&) = delete;

  /// GetView of the machine that the identifier names (an empty one names the target itself),
  /// whose answer goes to this object, which must outlive the request; so must the identifier.
  [[nodiscard]] Binding::RequestPtr Request(const ComputerIdentifier& machine);

  /// The same, run to its end on the connection to the disk manager: its result.
  [[nodiscard]] Common::Error Ask(Binding::AccessPoint& manager, const ComputerIdentifier& machine);

  /// The model of the view answered, once it is one that disks can have: throws
  /// Code::NewViewContradicted, naming the item, the field and both values, otherwise, and
  /// Binding::Code::UnreadableReply for a view that is missing or lacks its machine, as one that
  /// was never answered is.
  [[nodiscard]] DiskModel Hold() const;

private:
  using Key = Binding::DoorKey<DescribedView>;

  /// Holds the view answered, and keeps what the hold gives.
  void Take(std::shared_ptr<View> answered);

  std::optional<DiskModel> Held;
  std::exception_ptr Refusal;
};

}  // namespace DiskManagement
