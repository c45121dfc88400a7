#include "machine_lookups/disk_manager_utils.h"

#include <algorithm>
#include <set>

#include "base/common/format.h"
#include "domains/disk_new_view/described_view.h"
#include "domains/disk_new_view/new_view_hold.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/execute_request.h"
#include "interfaces/disk.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/backup_commands.h"
#include "messages/disk_volume_lookup.h"
#include "messages/ipc.h"
#include "requests/binding/error_codes.h"

namespace CommandLine {

using DiskManagement::ComputerIdentifier;
using DiskManagement::Context;
namespace Manager = DiskManagement::DiskManager;

void RequireSource(const DiskManagement::DiskModel& model) {
  if (!model.HasSource())
    throw Common::Error(Binding::Code::UnreadableReply, Msg::IpcUnreadableReply);
}

namespace {

/// The disk manager names each item once: a second of one ID for one pattern is a twin, and a
/// manager that answers so is believed about none of them.
template <typename Item, typename StridOf>
void RefuseTwins(const Common::ShownValue& pattern, const std::vector<std::shared_ptr<Item>>& found,
                 const StridOf& stridOf) {
  std::set<std::uint32_t> seen;
  for (const auto& each : found) {
    if (each && !seen.insert(each->ID).second)
      throw Common::Error(Code::AnswerContradicted,
                          Format(Msg::PatternMatchedTwice, pattern, each->ID, stridOf(*each)));
  }
}

std::u16string SpaceStrid(const DiskManagement::Space& space) {
  return space.SpaceVolume ? space.SpaceVolume->Strid : space.MountStrid;
}

/// The machine of the side searched, which holds what a pattern names; none where the model has
/// no such side.
const DiskManagement::ModelMachine* Searched(const DiskManagement::DiskModel& model,
                                             DiskManagement::Side side) {
  return side == DiskManagement::Side::Target || model.HasSource() ? &model.Layout(side) : nullptr;
}

}  // namespace

/// The door of the requests of spaces by a pattern, which the disk manager's definition names:
/// only this class can make their key, so they are asked for here alone, where what they answer
/// is held to the pattern.
class SpacePatternLookup {
public:
  static Common::Error FindSource(RemoteAccess& target, const DiskManagement::DiskModel& model,
                                  const Common::TypedValue& pattern,
                                  std::vector<std::shared_ptr<DiskManagement::Space>>& spaces) {
    Common::Error refusal = ExecuteRequest(
        model.Request(Manager::FindSourceSpacesByPattern, Key{}, pattern.Typed(), spaces), target);
    if (!refusal) {
      RefuseTwins(pattern.Shown(), spaces, SpaceStrid);
      HoldSpacesToPattern(Searched(model, DiskManagement::Side::Source), pattern, spaces);
    }
    return refusal;
  }

  static Common::Error FindTarget(RemoteAccess& target, const DiskManagement::DiskModel& model,
                                  const Common::TypedValue& pattern, std::uint32_t sourceSpaceId,
                                  std::vector<std::shared_ptr<DiskManagement::Space>>& spaces) {
    Common::Error refusal = ExecuteRequest(model.Request(Manager::FindTargetSpacesByPattern, Key{},
                                                         pattern.Typed(), sourceSpaceId, spaces),
                                           target);
    if (!refusal) {
      RefuseTwins(pattern.Shown(), spaces, SpaceStrid);
      HoldSpacesToPattern(Searched(model, DiskManagement::Side::Target), pattern, spaces);
    }
    return refusal;
  }

private:
  using Key = Binding::DoorKey<SpacePatternLookup>;
};

/// The door of the requests of disks by a pattern, as SpacePatternLookup is of the spaces'.
class DiskPatternLookup {
public:
  static Common::Error FindSource(RemoteAccess& target, const DiskManagement::DiskModel& model,
                                  const Common::TypedValue& pattern,
                                  std::vector<std::shared_ptr<DiskManagement::Disk>>& disks) {
    Common::Error refusal = ExecuteRequest(
        model.Request(Manager::FindSourceDisksByPattern, Key{}, pattern.Typed(), disks), target);
    if (!refusal) {
      RefuseTwins(pattern.Shown(), disks,
                  [](const DiskManagement::Disk& disk) { return disk.Strid; });
      HoldDisksToPattern(Searched(model, DiskManagement::Side::Source), pattern, disks);
    }
    return refusal;
  }

  static Common::Error FindTarget(RemoteAccess& target, const DiskManagement::DiskModel& model,
                                  const Common::TypedValue& pattern, std::uint32_t sourceDiskId,
                                  std::vector<std::shared_ptr<DiskManagement::Disk>>& disks) {
    Common::Error refusal = ExecuteRequest(model.Request(Manager::FindTargetDisksByPattern, Key{},
                                                         pattern.Typed(), sourceDiskId, disks),
                                           target);
    if (!refusal) {
      RefuseTwins(pattern.Shown(), disks,
                  [](const DiskManagement::Disk& disk) { return disk.Strid; });
      HoldDisksToPattern(Searched(model, DiskManagement::Side::Target), pattern, disks);
    }
    return refusal;
  }

private:
  using Key = Binding::DoorKey<DiskPatternLookup>;
};

namespace {

/// The model's own items of the side searched that the held answer names, each by its ID, in the
/// order answered.
template <typename Own, typename Record, typename OfId>
std::vector<Own> OwnOf(const std::vector<std::shared_ptr<Record>>& answered, OfId ofId) {
  std::vector<Own> own;
  for (const auto& each : answered) {
    if (!each)
      continue;
    const std::optional<Own> found = ofId(each->ID);
    // The hold has refused an answer whose ID leads to no item of the side.
    if (!found)
      throw Common::Error(Binding::Code::UnreadableReply, Msg::IpcUnreadableReply);
    own.push_back(*found);
  }
  return own;
}

/// What `find` answered of the side searched, as the model's own items that their IDs lead to
/// there (`ofId`), appended to `found`; nothing where the lookup refused.
template <typename Own, typename Record, typename OfId, typename Find>
Common::Error FindOwn(const DiskManagement::DiskModel& model, DiskManagement::Side side,
                      std::vector<Own>& found, OfId ofId, Find find) {
  std::vector<std::shared_ptr<Record>> answered;
  Common::Error refusal = find(answered);
  if (!refusal) {
    const DiskManagement::ModelMachine& searched = model.Layout(side);
    const auto own = OwnOf<Own>(answered, [&](std::uint32_t id) { return ofId(searched, id); });
    found.insert(found.end(), own.begin(), own.end());
  }
  return refusal;
}

template <typename Find>
Common::Error FindDisks(const DiskManagement::DiskModel& model, DiskManagement::Side side,
                        std::vector<DiskManagement::ModelDisk>& disks, Find find) {
  return FindOwn<DiskManagement::ModelDisk, DiskManagement::Disk>(
      model, side, disks,
      [](const DiskManagement::ModelMachine& searched, std::uint32_t id) {
        return searched.DiskOfId(id);
      },
      find);
}

template <typename Find>
Common::Error FindSpaces(const DiskManagement::DiskModel& model, DiskManagement::Side side,
                         std::vector<DiskManagement::ModelSpace>& spaces, Find find) {
  return FindOwn<DiskManagement::ModelSpace, DiskManagement::Space>(
      model, side, spaces,
      [](const DiskManagement::ModelMachine& searched, std::uint32_t id) {
        return searched.SpaceOfId(id);
      },
      find);
}

}  // namespace

Common::Error FindSourceDisksByPattern(RemoteAccess& target, const DiskManagement::DiskModel& model,
                                       const Common::TypedValue& pattern,
                                       std::vector<DiskManagement::ModelDisk>& disks) {
  return FindDisks(model, DiskManagement::Side::Source, disks, [&](auto& answered) {
    return DiskPatternLookup::FindSource(target, model, pattern, answered);
  });
}

Common::Error FindTargetDisksByPattern(RemoteAccess& target, const DiskManagement::DiskModel& model,
                                       const Common::TypedValue& pattern,
                                       std::uint32_t sourceDiskId,
                                       std::vector<DiskManagement::ModelDisk>& disks) {
  return FindDisks(model, DiskManagement::Side::Target, disks, [&](auto& answered) {
    return DiskPatternLookup::FindTarget(target, model, pattern, sourceDiskId, answered);
  });
}

Common::Error FindSourceSpacesByPattern(RemoteAccess& target,
                                        const DiskManagement::DiskModel& model,
                                        const Common::TypedValue& pattern,
                                        std::vector<DiskManagement::ModelSpace>& spaces) {
  return FindSpaces(model, DiskManagement::Side::Source, spaces, [&](auto& answered) {
    return SpacePatternLookup::FindSource(target, model, pattern, answered);
  });
}

Common::Error FindTargetSpacesByPattern(RemoteAccess& target,
                                        const DiskManagement::DiskModel& model,
                                        const Common::TypedValue& pattern,
                                        std::uint32_t sourceSpaceId,
                                        std::vector<DiskManagement::ModelSpace>& spaces) {
  return FindSpaces(model, DiskManagement::Side::Target, spaces, [&](auto& answered) {
    return SpacePatternLookup::FindTarget(target, model, pattern, sourceSpaceId, answered);
  });
}

DiskManagement::DiskModel DescribeMachine(RemoteAccess& target, const ComputerIdentifier& machine) {
  DiskManagement::DescribedView described;
  Call(target, described.Request(machine));
  return described.Hold();
}

DiskManagement::DiskModel SetBackupSource(RemoteAccess& target, DiskManagement::DiskModel model,
                                          const std::u16string& sliceUri,
                                          const AccessManagement::Logon& credentials,
                                          const std::u16string& archivePassword, Context& context) {
  const ComputerIdentifier backup{
      .ID = 0, .SliceUri = sliceUri, .Password = archivePassword, .LoginCredentials = credentials};
  auto sourced = model.Change(DiskManagement::SourceSetting{backup});
  Call(target, Manager::MakeSetSourceRequest(sourced, backup));
  model = sourced.Hold();
  RequireSource(model);
  const Context asked = context;
  auto applied = model.Change(DiskManagement::PartitionPlan{asked, context});
  Call(target, Manager::MakeApplyRequest(applied, context));
  model = applied.Hold();
  RequireSource(model);
  return model;
}

DiskManagement::DiskModel OpenBackupDiskView(RemoteAccess& target, const std::u16string& sliceUri,
                                             const AccessManagement::Logon& credentials,
                                             const std::u16string& archivePassword,
                                             Context& context) {
  return SetBackupSource(target, DescribeMachine(target, {}), sliceUri, credentials,
                         archivePassword, context);
}

}  // namespace CommandLine
