// The doors that the types keep, and each way past them that a caller could write. As it stands,
// this file goes through each door and compiles; compile_doors.py compiles it again once for each
// WAY below and holds the compiler to refusing it, for the reason given.

#include <bit>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "domains/disk_new_view/described_view.h"
#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/held_manager.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "interfaces/disk.h"
#include "machine_lookups/disk_manager_utils.h"
#include "requests/binding/request_impl.h"

namespace {

namespace Manager = DiskManagement::DiskManager;
using DiskManagement::View;
using Spaces = std::vector<std::shared_ptr<DiskManagement::Space>>;
using Disks = std::vector<std::shared_ptr<DiskManagement::Disk>>;

[[maybe_unused]] void AskThroughTheDoors(CommandLine::RemoteAccess& target,
                                         const DiskManagement::HeldManager& held,
                                         std::shared_ptr<View> view,
                                         const DiskManagement::DiskModel& model) {
  // A new view is given to its NewView, which keeps only what its hold gives of it.
  DiskManagement::Context context;
  const DiskManagement::Context sent = context;
  Binding::NewView<View> changed(view, DiskManagement::PartitionPlan{sent, context});
  [[maybe_unused]] const Binding::RequestPtr apply = Manager::MakeApplyRequest(changed, context);
  // Spaces by a pattern are asked for by the one lookup, which sends them with a model and holds
  // them to the pattern.
  Spaces spaces;
  std::vector<DiskManagement::ModelSpace> ownSpaces;
  const Common::TypedValue letter{u"C", Common::ShownValue(u"C")};
  [[maybe_unused]] const Common::Error found =
      CommandLine::FindSourceSpacesByPattern(target, model, letter, ownSpaces);
  // So are disks.
  Disks disks;
  std::vector<DiskManagement::ModelDisk> ownDisks;
  [[maybe_unused]] const Common::Error foundDisks =
      CommandLine::FindTargetDisksByPattern(target, model, letter, 0, ownDisks);
  // A described view is asked for by its holder, and read out of it only held.
  DiskManagement::DescribedView described;
  DiskManagement::ComputerIdentifier machine;
  [[maybe_unused]] const Binding::RequestPtr describe = described.Request(machine);
  // A model gives its view to a change and to a request, and to nobody else.
  Binding::NewView<View> modelled = model.Change(DiskManagement::Setting::Drivers);
  std::list<DiskManagement::Object> objects;
  [[maybe_unused]] const Binding::RequestPtr resolve =
      model.Request(Manager::ResolveStrids, objects);
  DiskManagement::Analysis analysis;
  [[maybe_unused]] const Binding::RequestPtr analyse =
      model.Request(Manager::Analyse, context, analysis);
  // A planner reaches the disk manager through the model alone: a change comes back as the model
  // of the view answered, held, and a request that reads the view is the model's.
  [[maybe_unused]] const DiskManagement::DiskModel applied = held.Change(
      model, DiskManagement::PartitionPlan{sent, context}, Manager::MakeApplyRequest, context);
  held.Ask(model, Manager::GenerateStrids, objects);
  // A mapping's checkpoint gives its contexts, and no view.
  DiskManagement::Checkpoint checkpoint;
  [[maybe_unused]] const auto contexts = checkpoint.Contexts.size();
#if WAY == 1  // an answer read into a view of one's own by the method: "no matching function"
  Binding::Detail::Requests::Make(Manager::Apply, view, context);
#elif WAY == 2   // the same by what a service sees of the method: "no matching function"
  Binding::Detail::Requests::Make(
      static_cast<const Binding::Method<std::shared_ptr<View>&, DiskManagement::Context&>&>(
          Manager::Apply),
      view, context);
#elif WAY == 3   // the answer taken out of its NewView, which keeps none: "has no member named"
  view = changed.Answered;
#elif WAY == 4   // a request made of holders by hand: "is private within this context"
  Binding::Detail::Requests::Create(Manager::Apply, {}, {});
#elif WAY == 5   // spaces by a pattern, asked for without the key: "could not convert"
  Manager::MakeFindSourceSpacesByPatternRequest(view, u"C", spaces);
#elif WAY == 6   // ... with a key made here: "is private within this context"
  Manager::MakeFindSourceSpacesByPatternRequest({}, view, u"C", spaces);
#elif WAY == 7   // the disk manager's proxy, held: "'DiskManager_Proxy' in namespace"
  const DiskManagement::DiskManager_Proxy proxy(nullptr);
#elif WAY == 8   // ... by the method: "no matching function"
  Binding::Detail::Requests::Make(Manager::FindSourceSpacesByPattern, view, u"C", spaces);
#elif WAY == 9   // ... by what a service sees of the method: "no matching function"
  Binding::Detail::Requests::Make(
      static_cast<
          const Binding::Method<const std::shared_ptr<View>&, const std::u16string&, Spaces&>&>(
          Manager::FindSourceSpacesByPattern),
      view, u"C", spaces);
#elif WAY == 10  // ... with a key kept from elsewhere: "is private within this context"
  static Binding::DoorKey<CommandLine::SpacePatternLookup> key;
#elif WAY == 11  // ... with a key made of bytes: "no matching function for call to 'bit_cast"
  std::bit_cast<Binding::DoorKey<CommandLine::SpacePatternLookup>>(char{});
#elif WAY == 12  // disks by a pattern, asked for without the key: "could not convert"
  Manager::MakeFindSourceDisksByPatternRequest(view, u"1", disks);
#elif WAY == 13  // ... with a key made here: "is private within this context"
  Manager::MakeFindTargetDisksByPatternRequest({}, view, u"1", 0, disks);
#elif WAY == 14  // a view refreshed into a record of one's own: "'MakeRefreshRequest' is not a"
  Manager::MakeRefreshRequest(*view);
#elif WAY == 15  // ... by the method: "no matching function"
  Binding::Detail::Requests::Make(Manager::FindTargetDisksByPattern, view, u"1", 0u, disks);
#elif WAY == 16  // ... by what a service sees of the method: "no matching function"
  Binding::Detail::Requests::Make(
      static_cast<
          const Binding::Method<const std::shared_ptr<View>&, const std::u16string&, Disks&>&>(
          Manager::FindSourceDisksByPattern),
      view, u"1", disks);
#elif WAY == 17  // ... with the key of the spaces' door: "could not convert"
  [&](Binding::DoorKey<CommandLine::SpacePatternLookup> spacesKey) {
    Manager::MakeFindSourceDisksByPatternRequest(spacesKey, view, u"1", disks);
  };
#elif WAY == 18  // ... with a key kept from elsewhere: "is private within this context"
  static Binding::DoorKey<CommandLine::DiskPatternLookup> key;
#elif WAY == 19  // ... with a key made of bytes: "no matching function for call to 'bit_cast"
  std::bit_cast<Binding::DoorKey<CommandLine::DiskPatternLookup>>(char{});
#elif WAY == 36  // spaces by a pattern through a model, with a key made here: "is private within"
  model.Request(Manager::FindSourceSpacesByPattern, {}, u"C", spaces);
#elif WAY == 37  // disks so, with the key of the spaces' door: "no matching function"
  [&](Binding::DoorKey<CommandLine::SpacePatternLookup> spacesKey) {
    model.Request(Manager::FindSourceDisksByPattern, spacesKey, u"1", disks);
  };
#elif WAY == 38  // a lookup by a pattern handed the raw view: "in passing argument 2"
  (void)CommandLine::FindSourceSpacesByPattern(target, view, letter, ownSpaces);
#elif WAY == 22  // a described view, asked for without the key: "could not convert"
  Manager::MakeGetViewRequest(view, machine);
#elif WAY == 23  // ... with a key made here: "is private within this context"
  Manager::MakeGetViewRequest({}, view, machine);
#elif WAY == 24  // the planned changes, whose each carries a view: "'GetViewCommands' is not a"
  model.Request(Manager::GetViewCommands, objects);
#elif WAY == 25  // ... by the method: "no matching function"
  Binding::Detail::Requests::Make(Manager::GetView, view, machine);
#elif WAY == 26  // ... by the method with options: "is private within this context"
  DiskManagement::ViewOptions options;
  Manager::MakeGetView2Request({}, view, machine, options);
#elif WAY == 27  // ... taken out of its holder unheld, which keeps none: "has no member named"
  view = described.Answered;
#elif WAY == 31  // the raw view of a described view, which gives a model: "no match for"
  view = described.Hold();
#elif WAY == 32  // ... of a change's answer so: "no match for"
  view = modelled.Hold();
#elif WAY == 33  // ... taken out of a model by what it gives a request: "is private within"
  view = model.Sent({});
#elif WAY == 60  // an operation's view, as the planned changes would give it: "'Operation' is not"
  view = DiskManagement::Operation{}.ViewBefore;
#elif WAY == 61  // a checkpoint's view: "has no member named 'Precondition'"
  (void)checkpoint.Precondition;
#elif WAY == 62  // a view of one's own sent to what reads one: "could not convert"
  Manager::MakeProbeRequest(view, context);
#elif WAY == 63  // ... with a key made here: "is private within this context"
  Manager::MakeAnalyseRequest({}, view, context, analysis);
#elif WAY == 64  // ... by the method: "no matching function"
  Binding::Detail::Requests::Make(Manager::ResolveStrids, view, objects);
#elif WAY == 65  // ... by what a service sees of the method: "no matching function"
  Binding::Detail::Requests::Make(
      static_cast<
          const Binding::Method<const std::shared_ptr<View>&, std::list<DiskManagement::Object>&>&>(
          Manager::GenerateStrids),
      view, objects);
#elif WAY == 66  // ... handed to the held manager: "cannot convert 'view'"
  held.Ask(view, Manager::ResolveStrids, objects);
#elif WAY == 67  // a change's answer taken by the held manager unheld: "no matching function"
  held.Change(model, DiskManagement::PartitionPlan{sent, context}, Manager::MakeGetViewRequest,
              machine);
#elif WAY == 68  // the held manager's connection taken out of it: "is private within this context"
  (void)held.Connection;
#endif
}

/// What an explicit instantiation may name, though it is private: a member, as a pointer to it.
template <auto Member>
struct Reach {
  static constexpr auto Reached = Member;
};

#if WAY == 28  // a new view's answer, reached by an explicit instantiation: "is not a member of"
template struct Reach<&Binding::NewView<View>::Answered>;
#elif WAY == 29  // a described view's so: "is not a member of"
template struct Reach<&DiskManagement::DescribedView::Answered>;
#elif WAY == 34  // a model's view, reached by an explicit instantiation: "incomplete type"
template struct Reach<&DiskManagement::DiskModel::Model>;
[[maybe_unused]] void ReadReached(const DiskManagement::DiskModel& model) {
  (void)(model.*Reach<&DiskManagement::DiskModel::Model>::Reached)->Described;
}
#elif WAY == 35  // ... by what it gives a request, without its passage: "is private within"
template struct Reach<&DiskManagement::DiskModel::Sent>;
[[maybe_unused]] void SendReached(const DiskManagement::DiskModel& model) {
  (void)(model.*Reach<&DiskManagement::DiskModel::Sent>::Reached)({});
}
#elif WAY == 30  // a request of holders by hand so: "is private within this context"
template <auto Create>
struct ByHand {
  static Binding::RequestPtr Make() { return Create(Manager::Apply, {}, {}); }
};
template struct ByHand<&Binding::Detail::Requests::Create>;
#endif

}  // namespace
