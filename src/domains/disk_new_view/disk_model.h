#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "domains/disk_new_view/change_kinds.h"
#include "domains/disk_new_view/model_layout.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "requests/binding/request_impl.h"
#include "types/disk.h"

namespace MigrationManagement {
struct VMRestoreParameters;
}  // namespace MigrationManagement

namespace Testing {
struct UnmodelledViews;
}  // namespace Testing

// The machine's disks as a planner, a lookup or a listing may read them: the disks, groups,
// spaces, pieces and file systems of the target, and of the source where the view has one, made
// by one constructor from any view that the disk manager answers (the machine's described view,
// a backup's source, the answer of each change, the disks of a virtual machine). The constructor
// holds the view to every rule of a view that disks can have (view_validity.h) and refuses one
// that breaks any of them, so a model that exists is a view that holds; this file is the one
// place that says what a planner may read of one.
//
// The view itself is not reachable from a model: what a request sends of it, the model gives to
// the request (Change, Request) or to the one record that carries it (Restore). A method of the
// disk manager that reads a view and changes nothing of it is asked for only through a model,
// whose key it takes, and a planner that holds no connection of its own reaches the disk manager
// through HeldManager (held_manager.h), which sends only what a model gives. What a planner reads
// is the model's own machine of each side (Layout, model_layout.h): its disks, groups, spaces,
// pieces, volumes and file systems, read-only and computed once, with the one numbering of its
// spaces and one sector of a space (the largest of its disks').
//
//     const DiskModel model = described.Hold();
//     for (const ModelDisk& disk : model.Layout().Disks()) ...
//     Binding::NewView<View> copied = model.Change(DiskCopy{...});
//     Call(target, MakeCopyDiskRequest(copied, source, destination, options));
//     const DiskModel next = copied.Hold();
//
// What a model gives (its machines, their handles) lives as long as any copy of the model.

namespace DiskManagement {

/// Which machine of a view.
enum class Side { Target, Source };

class DiskModel;

/// What opens the methods that read a view sent and change nothing of it, and the recovery that
/// carries one: their key, which only a model asks for, with its own view (DiskModel::Request,
/// Restore). Its one function is out of line, in the model's own object.
class ModelRequests {
public:
  ModelRequests() = delete;

private:
  static Binding::DoorKey<ModelRequests> Key();
  friend DiskModel;
};

class DiskModel {
public:
  /// What opens the raw view of a model (disk_model_unmodelled.h): only the tests make one.
  class RawKey {
  public:
    RawKey(const RawKey&) noexcept {}

  private:
    RawKey() = default;
    friend Testing::UnmodelledViews;
  };

  /// The one constructor: throws Binding::Code::UnreadableReply where there is no view or it has
  /// no target, and Code::NewViewContradicted, naming the item, the field and both values, where
  /// it is no view that disks can have (RequirePossible).
  explicit DiskModel(std::shared_ptr<View> view);

  /// The model of this one's source with `target` in place of its target, as a machine that is
  /// yet to be made will be: held by the same rules (the one constructor).
  DiskModel WithTarget(Computer target) const;
  /// The same model with its target as its source too, as a backup of the machine itself starts
  /// from: held by the same rules (the one constructor).
  DiskModel WithTargetAsSource() const;
  /// The same model, naming the backup that its source is to be opened from: the view's archive,
  /// which SetSource reads beside the backup it names.
  DiskModel WithSourceArchive(std::u16string sliceUri) const;

  /// Whether the view has a source machine, as one does once a backup is set as its source.
  bool HasSource() const;
  /// The disks, groups and spaces of that side, read-only (model_layout.h), made once with the
  /// model; an empty machine for a source that the view does not have.
  const ModelMachine& Layout(Side side = Side::Target) const;
  /// The plan of changes so far, as the service wrote it.
  const std::string& Plan() const;

  /// The new view that a change of this model is sent with: the model gives the request its view.
  template <ChangeKind Kind>
  Binding::NewView<View> Change(Kind change) const {
    return Binding::NewView<View>(Sent(Passage{}), std::move(change));
  }

  /// A request of a method that reads the view and changes nothing of it, sent with this model's
  /// view: such a method is asked for only through a model (its key, ModelRequests). Out of
  /// line, made in this model's object alone for each method that a caller sends (Analyse,
  /// Perform, ResolveStrids, GenerateStrids), as the requests of a method are made only where
  /// architecture.symbols allows the class that a new view befriends.
  template <typename... Rest>
  Binding::RequestPtr Request(
      const Binding::DoorMethod<ModelRequests, const std::shared_ptr<View>&, Rest...>& method,
      std::type_identity_t<Rest>... rest) const;

  /// The same, of a method behind a door (the disks and the spaces found by a pattern), with the
  /// door's key, which only the door can make.
  template <typename Door, typename... Rest>
  Binding::RequestPtr Request(
      const Binding::DoorMethod<Door, const std::shared_ptr<View>&, Rest...>& method,
      Binding::DoorKey<Door> key, std::type_identity_t<Rest>... rest) const;

  /// The request of a recovery into a virtual machine, whose parameters are the one record that
  /// carries a view to a service (the migration service, which then performs what it plans): it
  /// sends them with this model's view in, which the caller's parameters never hold, and they
  /// receive the answer without the view that it carries, so no view is read out of them. The
  /// parameters must outlive the request. Nothing else is given the view: a record of another
  /// type, even one derived from these parameters or one with a field of the same name, takes the
  /// deleted overload below.
  [[nodiscard]] Binding::RequestPtr Restore(
      MigrationManagement::VMRestoreParameters& parameters) const;
  template <typename Other>
  Binding::RequestPtr Restore(Other& other) const = delete;

private:
  /// What Sent asks of its caller, which only this class can make: a constructor cannot be
  /// named by a pointer to a member, so an explicit instantiation that reaches Sent cannot call
  /// it.
  class Passage {
  public:
    Passage(const Passage&) noexcept {}

  private:
    Passage() = default;
    friend DiskModel;
  };

  const std::shared_ptr<View>& Sent(Passage) const;
  /// What the model reads, out of line: the held view, and what is computed of it once.
  struct Held;
  std::shared_ptr<const Held> Model;

  /// The raw view, for the tests that compare it (disk_model_unmodelled.h).
  friend std::shared_ptr<View> UnmodelledView(const DiskModel& model, RawKey);
};

}  // namespace DiskManagement
