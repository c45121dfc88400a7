/*
 * Builds the changes that the table tests put through the hold. A builder opens a plan of the
 * machine, takes its view as the one sent, lets the fake's planner alter the plan, and takes the
 * view again as the correct answer. Beside the two views, a fixture carries what was asked and a
 * function that holds an answer to that change. The lookups by strid and by free room supply the
 * IDs that the requests name, so they read a view of the same plan as the one sent. Settings are
 * the exception: they plan nothing and answer with a copy of the view sent.
 */
#include "tests/domains/disk_new_view/change_fixture.h"

#include <stdexcept>

namespace DiskManagement::Table {

namespace {

using Fake::ChangeKind;
using Fake::PlannedView;

// Opened sets the source from this same identifier that Sourcing asks for and holds against, so
// the plan and the hold speak of one backup.
const ComputerIdentifier Backup{.SliceUri = u"arl:/srv/vault/system/B1", .Password = u"secret"};

/// The view sent, and the change planned into it as the fake disk manager plans it.
template <typename Plan>
std::pair<ViewPtr, View> Planned(PlannedView open, Plan plan) {
  // The view sent has to be taken before the planner runs, since planning alters `open` in place;
  // taken later, it would already show the change. `open` is this function's own copy, so the
  // caller's plan stays as it was opened.
  auto sent = std::make_shared<View>(Fake::ViewOf(ViewId, open));
  Fake::AddLine(open, plan(open), Fake::RenumberStep);
  return {std::move(sent), Fake::ViewOf(ViewId, open)};
}

/// Holds an answer as a change of arguments of its own alone.
template <typename Change>
decltype(Fixture::HoldAnswer) Holding(Change change) {
  // The change is captured by value because the function is stored in the fixture and runs after
  // the builder has returned. The answered context and checkpoints are left unnamed: changes held
  // this way have no arguments that the service answers.
  return [change](const ViewPtr& sent, ViewPtr answer, const Context&,
                  const std::vector<Checkpoint>&) {
    Binding::ViewHold<View>::Hold(sent, std::move(answer), change);
  };
}

}  // namespace

void Fixture::Hold(ViewPtr answer) const {
  // Passes on the arguments recorded when the fixture was planned. An answer that comes with a
  // context or checkpoints of its own has to go through HoldAnswer directly.
  HoldAnswer(Sent, std::move(answer), Asked.Answered, Asked.Checkpoints);
}

// Returns the ID of the first match in the order of the groups and their spaces. Free spaces have
// no volume and are passed over before the strid is read.
std::uint32_t SpaceOf(const Computer& machine, std::u16string_view strid) {
  for (const auto& group : machine.Groups) {
    for (const auto& space : group->Spaces) {
      if (space->SpaceVolume && space->SpaceVolume->Strid == strid)
        return space->ID;
    }
  }
  throw std::logic_error("no such volume");
}

std::uint32_t SpaceOf(const View& view, std::u16string_view strid) {
  return SpaceOf(*view.Target, strid);
}

// Finds free room by counting matches down, with `place` starting from 0.
std::uint32_t FreeSpaceOn(const Computer& machine, std::uint32_t diskId, std::size_t place) {
  for (const auto& group : machine.Groups) {
    for (const auto& space : group->Spaces) {
      // The order of the conditions matters: `place` is decremented last, so only free spaces
      // whose first piece lies on the disk are counted. With place 1, the first match compares 1
      // and leaves 0, and the second compares 0 and is returned.
      if (!space->SpaceVolume && space->SubDisks.at(0)->DiskID == diskId && place-- == 0)
        return space->ID;
    }
  }
  throw std::logic_error("no free space");
}

std::uint32_t FreeSpaceOn(const View& view, std::uint32_t diskId, std::size_t place) {
  return FreeSpaceOn(*view.Target, diskId, place);
}

// The disks are numbered 1 and 3 so that data has the strid vol-3-1, by which the puts and the
// volume mapping find it. Its free bytes are the one part that a table chooses.
Fake::DiskLayout ChangeFixtures::Backed() const {
  using Fake::MiB;
  Fake::DiskLayout backup;
  backup.AddDisk(1, 100 * MiB).Volume({.Letter = u"C", .Label = u"boot", .Size = 20 * MiB});
  backup.AddDisk(3, 100 * MiB)
      .Volume({.FileSystem = u"FS_EXT4",
               .Label = u"data",
               .Size = 30 * MiB,
               .Free = DataFree,
               .Guid = Common::MakeGuid("0DA7A000-0000-4000-8000-000000000003")});
  return backup;
}

PlannedView ChangeFixtures::Opened(bool withSource) const {
  // The layout is made anew by each call, so no fixture sees what planning another one did to the
  // machine.
  PlannedView open{.Target = Machine()};
  if (withSource)
    Fake::AddLine(open, Fake::PlanSource(open, Backed(), Backup), Fake::RenumberStep);
  return open;
}

// The target is fixed at disk 3, so a table that uses this needs a disk of that number in its
// machine.
Fixture ChangeFixtures::Copy(std::string name, CopyDiskOptions options, std::uint32_t sourceDisk,
                             bool withSource) const {
  constexpr std::uint32_t TargetDisk = 3;
  auto [sent, answer] = Planned(Opened(withSource), [&](PlannedView& view) {
    return Fake::PlanCopyDisk(view, sourceDisk, TargetDisk, options);
  });
  // Sizes are left to the service only when volumes are copied and their resizing is not disabled.
  // With MBROnly set this is false whatever DisableVolumesResize says.
  const bool mayResize = !options.MBROnly && !options.DisableVolumesResize;
  return {std::move(name),
          std::move(sent),
          {.Kind = options.MBROnly ? ChangeKind::CopyMbr : ChangeKind::Copy,
           .SourceDisk = sourceDisk,
           .TargetDisk = TargetDisk,
           .CopyOptions = options},
          std::move(answer),
          mayResize,
          Holding(DiskCopy::Sent(sourceDisk, TargetDisk, options))};
}

Fixture ChangeFixtures::Deletion(std::string name, std::u16string_view strid) const {
  const PlannedView open = Opened(false);
  // The ID comes from a view of the same unplanned state that Planned then sends, so it names the
  // same space in the request, in the view sent and in the hold.
  const std::uint32_t space = SpaceOf(Fake::ViewOf(ViewId, open), strid);
  auto [sent, answer] =
      Planned(open, [&](PlannedView& view) { return Fake::PlanDelete(view, space); });
  return {std::move(name),   std::move(sent), {.Kind = ChangeKind::Delete, .Space = space},
          std::move(answer), false,           Holding(SpaceDeletion{.Space = space})};
}

Fixture ChangeFixtures::Applied(std::string name, ChangeKind kind, bool withSource,
                                const std::function<Context(const View&)>& complete) const {
  const PlannedView open = Opened(withSource);
  const Context asked = complete(Fake::ViewOf(ViewId, open));
  // Starts as a copy of what was asked and goes to the planner by reference, while `asked` stays
  // untouched. The fixture needs both, since the hold compares a plan of the two.
  Context answered = asked;
  auto [sent, answer] = Planned(
      open, [&](PlannedView& view) { return Fake::PlanApply(view, answered, Fake::RenumberStep); });
  return {std::move(name),
          std::move(sent),
          {.Kind = kind, .Asked = asked, .Answered = answered},
          std::move(answer),
          false,
          [asked](const ViewPtr& before, ViewPtr after, const Context& result,
                  const std::vector<Checkpoint>&) {
            // What was asked is captured, but the result is taken from the argument, so another
            // answer can be held with the context that came with it.
            Binding::ViewHold<View>::Hold(before, std::move(after), PartitionPlan{asked, result});
          }};
}

// Needs a disk 4 in the table's machine, which DynamicMachine does not have.
Fixture ChangeFixtures::Conversion() const {
  const ConvertDiskOptions options{.PsType = u"PS_GPT"};
  auto [sent, answer] = Planned(Opened(false), [&](PlannedView& view) {
    return Fake::PlanConvertDisk(view, Object{.ID = 4u}, options);
  });
  return {"ConvertDisk",
          std::move(sent),
          {.Kind = ChangeKind::Convert, .Disk = 4, .Scheme = u"PS_GPT"},
          std::move(answer),
          false,
          Holding(DiskConversion{.Disk = 4, .Scheme = u"PS_GPT"})};
}

Fixture ChangeFixtures::Sourcing() const {
  // Opened without a source, so that setting it is the whole of the change.
  auto [sent, answer] = Planned(
      Opened(false), [&](PlannedView& view) { return Fake::PlanSource(view, Backed(), Backup); });
  return {"SetSource",       std::move(sent), {.Kind = ChangeKind::Source},
          std::move(answer), false,           Holding(SourceSetting{Backup})};
}

Fixture ChangeFixtures::Setting(std::string name, const RestoreBackupOptions& recovery,
                                decltype(Fixture::HoldAnswer) hold) const {
  auto sent = std::make_shared<View>(Fake::ViewOf(ViewId, Opened(true)));
  // The copy is shallow: the view's machines are behind shared pointers, so the view sent and this
  // answer share them. Whoever alters the answer's target or source in place alters the view sent
  // too.
  View answer = *sent;
  return {std::move(name),   std::move(sent), {.Kind = ChangeKind::Setting, .Recovery = recovery},
          std::move(answer), false,           std::move(hold)};
}

Fixture ChangeFixtures::DisksMapped() const {
  const std::list<Object> sources{Object{.ID = 2u}};
  // Declared outside the planner's lambda and passed by reference, so that what it records is
  // still there for the fixture once Planned has returned.
  std::vector<Checkpoint> checkpoints;
  auto [sent, answer] = Planned(Opened(true), [&](PlannedView& view) {
    return Fake::PlanAutomapDisks(view, sources, checkpoints);
  });
  return {
      "AutomapDisks",
      std::move(sent),
      {.Kind = ChangeKind::AutomapDisks, .Sources = sources, .Checkpoints = checkpoints},
      std::move(answer),
      false,
      [sources](const ViewPtr& before, ViewPtr after, const Context&,
                const std::vector<Checkpoint>& answered) {
        // Uses the checkpoints given with the answer, not those recorded above, so that other
        // checkpoints can be held as well.
        Binding::ViewHold<View>::Hold(before, std::move(after), DiskAutomapping{sources, answered});
      }};
}

Fixture ChangeFixtures::VolumesMapped(bool ontoVolumes) const {
  // The strid and the option below change together: boot is aimed at a volume that may be written
  // over, data at free room.
  const std::list<Object> sources{Object{.Strid = ontoVolumes ? u"vol-1-1" : u"vol-3-1"}};
  // As the recovery asks: into free room only, unless a volume may be written over.
  const VolumesAutomapOptions options{.AllowMapToExistingVolumes = ontoVolumes};
  std::vector<Checkpoint> checkpoints;
  auto [sent, answer] = Planned(Opened(true), [&](PlannedView& view) {
    return Fake::PlanAutomapVolumes(view, ViewId, sources, options, checkpoints,
                                    Fake::RenumberStep);
  });
  return {ontoVolumes ? "AutomapVolumes onto a volume" : "AutomapVolumes",
          std::move(sent),
          {.Kind = ChangeKind::AutomapVolumes,
           .Sources = sources,
           .VolumeOptions = options,
           .Checkpoints = checkpoints},
          std::move(answer),
          false,
          [sources, options](const ViewPtr& before, ViewPtr after, const Context&,
                             const std::vector<Checkpoint>& answered) {
            Binding::ViewHold<View>::Hold(before, std::move(after),
                                          VolumeAutomapping{sources, options, answered, {}});
          }};
}

Fake::DiskLayout DynamicMachine() {
  using Fake::MiB;
  Fake::DiskLayout machine;
  // The volume takes 99 of the 100 MiB and starts 1 MiB in, which leaves no free room on the basic
  // disk for a lookup to find.
  machine.AddDisk(1, 100 * MiB)
      .Volume({.Letter = u"C", .Label = u"boot", .Size = 99 * MiB, .Active = true});
  // The pieces of a volume add up to its size: pool is 20 + 10 = 30 MiB over two disks, logs 20
  // MiB in one piece.
  machine.AddDynamicGroup({2, 3})
      .Volume({.Letter = u"E", .Label = u"pool", .Size = 30 * MiB, .Free = 10 * MiB},
              {{2, 20 * MiB}, {3, 10 * MiB}})
      .Volume({.Label = u"logs", .Size = 20 * MiB, .Free = 5 * MiB}, {{2, 20 * MiB}});
  return machine;
}

// Nothing is planned until an entry is called. Each entry captures `changes` by value, so the list
// may outlive the object it was made from.
std::vector<std::function<Fixture()>> DynamicGroupFixtures(const ChangeFixtures& changes) {
  using Fake::MiB;
  return {
      [changes] { return changes.Deletion("Delete in a dynamic group", u"dyn-2"); },
      [changes] { return changes.Deletion("Delete a spanned volume", u"dyn-1"); },
      [changes] {
        return changes.Applied("Apply create in a dynamic group", ChangeKind::Create, false,
                               [](const View& sent) {
                                 return Context{.Size = 10 * MiB,
                                                .FileSystemType = u"FS_NTFS",
                                                .Label = u"extra",
                                                .TargetSpaceId = FreeSpaceOn(sent, 2),
                                                .Code = 1};
                               });
      },
      [changes] {
        return changes.Applied("Apply create in a dynamic group at an offset", ChangeKind::Create,
                               false, [](const View& sent) {
                                 // No file system or label is asked here, so the fixture differs
                                 // from the creation before it in more than the offset.
                                 return Context{.Offset = 5 * MiB,
                                                .Size = 10 * MiB,
                                                .TargetSpaceId = FreeSpaceOn(sent, 2),
                                                .Code = 1};
                               });
      },
      [changes] {
        return changes.Applied("Apply create in a dynamic group of no size", ChangeKind::Create,
                               false, [](const View& sent) {
                                 return Context{.TargetSpaceId = FreeSpaceOn(sent, 3), .Code = 1};
                               });
      },
      [changes] {
        return changes.Applied(
            "Apply revise in a dynamic group", ChangeKind::Revise, false, [](const View& sent) {
              // Grows logs from 20 to 30 MiB, so the volume needs more of its group's free room
              // than it holds in the view sent.
              return Context{.Size = 30 * MiB, .TargetSpaceId = SpaceOf(sent, u"dyn-2"), .Code = 2};
            });
      },
      [changes] {
        return changes.Applied("Apply put into a dynamic group", ChangeKind::Put, true,
                               [](const View& sent) {
                                 // The source space is looked up through sent.Source, so a put has
                                 // to be opened with a source; the `true` above is what makes this
                                 // pointer valid.
                                 return Context{.TargetSpaceId = FreeSpaceOn(sent, 3),
                                                .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                                                .Code = 0};
                               });
      },
      [changes] {
        return changes.Applied("Apply put onto a spanned volume", ChangeKind::Put, true,
                               [](const View& sent) {
                                 // The backup's data and pool are both 30 MiB, so the put meets a
                                 // target of its own size, but in two pieces.
                                 return Context{.TargetSpaceId = SpaceOf(sent, u"dyn-1"),
                                                .SourceSpaceId = SpaceOf(*sent.Source, u"vol-3-1"),
                                                .Code = 0};
                               });
      },
  };
}

}  // namespace DiskManagement::Table
