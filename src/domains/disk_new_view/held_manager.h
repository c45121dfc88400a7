#pragma once

#include <memory>
#include <type_traits>
#include <utility>

#include "domains/disk_new_view/change_kinds.h"
#include "domains/disk_new_view/disk_model.h"
#include "requests/access/access_point.h"
#include "requests/binding/new_view.h"
#include "requests/binding/request.h"

// The disk manager of a machine as a planner reaches it: through a model alone. A change goes
// with the new view that the model gives it and comes back as the model of the view answered,
// held to that change; a method that reads the view is asked with the model's own request. What
// a planner is handed is this, never the connection or a way to send a view of its own, so the
// only views it can read are models, and every one of them held.
//
//     const HeldManager manager(target.GetAccessPoint());
//     model = manager.Change(model, SpaceDeletion{id}, DiskManager::MakeDeleteRequest, id);
//     manager.Ask(model, DiskManager::ResolveStrids, objects);

namespace DiskManagement {

class HeldManager {
public:
  explicit HeldManager(std::shared_ptr<Binding::AccessPoint> connection);

  /// Sends the change of the model by the request builder of a method that changes the view,
  /// and gives the model of the view answered, held to the change. Throws the disk manager's
  /// failure, or the hold's refusal. The change may refer to the caller's variables for results
  /// of the same reply, which `rest` receives.
  template <ChangeKind Kind, typename... Rest>
  [[nodiscard]] DiskModel Change(const DiskModel& model, Kind change,
                                 Binding::RequestPtr (*build)(Binding::NewView<View>&, Rest...),
                                 std::type_identity_t<Rest>... rest) const {
    Binding::NewView<View> changed = model.Change(std::move(change));
    Run(build(changed, rest...));
    return changed.Hold();
  }

  /// Asks a method that reads the model's view and changes nothing of it: throws its failure.
  template <typename... Rest>
  void Ask(const DiskModel& model,
           const Binding::DoorMethod<ModelRequests, const std::shared_ptr<View>&, Rest...>& method,
           std::type_identity_t<Rest>... rest) const {
    Run(model.Request(method, rest...));
  }

private:
  void Run(Binding::RequestPtr request) const;

  std::shared_ptr<Binding::AccessPoint> Connection;
};

}  // namespace DiskManagement
