#include "machine_lookups/disk_manager_utils.h"

#include <algorithm>
#include <optional>
#include <set>

#include "base/common/format.h"
#include "base/common/one_answer.h"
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

void RequireDiskView(const DiskViewPtr& view, bool withSource) {
  if (!view || !view->Target || (withSource && !view->Source))
    throw Common::Error(Binding::Code::UnreadableReply, Msg::IpcUnreadableReply);
}

namespace {

/// The number that a pattern of digits alone names a disk by, as users see it; none for another
/// pattern, which the disk manager alone can read.
std::optional<std::uint64_t> DiskNumberOf(const std::u16string& pattern) {
  if (pattern.empty() || pattern.size() > 19 ||
      !std::ranges::all_of(pattern, [](char16_t c) { return c >= u'0' && c <= u'9'; }))
    return std::nullopt;
  std::uint64_t number = 0;
  for (const char16_t c : pattern)
    number = number * 10 + static_cast<std::uint64_t>(c - u'0');
  return number;
}

/// The disk manager names each item once: a second of one ID for one pattern is a twin, and a
/// manager that answers so is believed about none of them.
template <typename Item, typename StridOf>
void RefuseTwins(const std::u16string& pattern, const std::vector<std::shared_ptr<Item>>& found,
                 const StridOf& stridOf) {
  std::set<std::uint32_t> seen;
  for (const auto& each : found) {
    if (each && !seen.insert(each->ID).second)
      throw Common::Error(Code::AnswerContradicted,
                          Format(Msg::PatternMatchedTwice, pattern, each->ID, stridOf(*each)));
  }
}

/// What the disk manager found for a pattern of one disk's number, or of its strid, is that disk:
/// another disk in its place is refused, with both named.
void HoldDisksToPattern(const std::u16string& pattern,
                        const std::vector<std::shared_ptr<DiskManagement::Disk>>& disks) {
  RefuseTwins(pattern, disks, [](const DiskManagement::Disk& disk) { return disk.Strid; });
  const std::optional<std::uint64_t> number = DiskNumberOf(pattern);
  if (!number)
    return;
  const auto errors = Common::AnswerErrors{
      .Missing = nullptr,
      .Ambiguous = nullptr,
      .Contradicted = [&](std::uint64_t asked, const std::shared_ptr<DiskManagement::Disk>& disk) {
        return Common::Error(Code::AnswerContradicted,
                             Format(Msg::DiskPatternAnsweredByOther, pattern, asked, disk->NtNumber,
                                    disk->ID, disk->Strid));
      }};
  std::vector<std::shared_ptr<DiskManagement::Disk>> found = disks;
  std::erase(found, nullptr);
  Common::RequireKeyOfEach(
      found, *number, [](const auto& disk) { return disk; }, errors,
      [&](const std::shared_ptr<DiskManagement::Disk>& disk, std::uint64_t asked) {
        return disk->NtNumber == asked || disk->Strid == pattern;
      });
}

std::u16string SpaceStrid(const DiskManagement::Space& space) {
  return space.SpaceVolume ? space.SpaceVolume->Strid : space.MountStrid;
}

}  // namespace

/// The door of the requests of spaces by a pattern, which the disk manager's definition names:
/// only this class can make their key, so they are asked for here alone, where what they answer
/// is held to the pattern.
class SpacePatternLookup {
public:
  static Common::Error FindSource(RemoteAccess& target, const DiskViewPtr& view,
                                  const std::u16string& pattern,
                                  std::vector<std::shared_ptr<DiskManagement::Space>>& spaces) {
    Common::Error refusal = ExecuteRequest(
        Manager::MakeFindSourceSpacesByPatternRequest(Key{}, view, pattern, spaces), target);
    if (!refusal) {
      RefuseTwins(pattern, spaces, SpaceStrid);
      HoldSpacesToPattern(view ? view->Source.get() : nullptr, pattern, spaces);
    }
    return refusal;
  }

  static Common::Error FindTarget(RemoteAccess& target, const DiskViewPtr& view,
                                  const std::u16string& pattern, std::uint32_t sourceSpaceId,
                                  std::vector<std::shared_ptr<DiskManagement::Space>>& spaces) {
    Common::Error refusal = ExecuteRequest(
        Manager::MakeFindTargetSpacesByPatternRequest(Key{}, view, pattern, sourceSpaceId, spaces),
        target);
    if (!refusal) {
      RefuseTwins(pattern, spaces, SpaceStrid);
      HoldSpacesToPattern(view ? view->Target.get() : nullptr, pattern, spaces);
    }
    return refusal;
  }

private:
  using Key = Binding::DoorKey<SpacePatternLookup>;
};

Common::Error FindSourceDisksByPattern(RemoteAccess& target, const DiskViewPtr& view,
                                       const std::u16string& pattern,
                                       std::vector<std::shared_ptr<DiskManagement::Disk>>& disks) {
  Common::Error refusal =
      ExecuteRequest(Manager::MakeFindSourceDisksByPatternRequest(view, pattern, disks), target);
  if (!refusal)
    HoldDisksToPattern(pattern, disks);
  return refusal;
}

Common::Error FindTargetDisksByPattern(RemoteAccess& target, const DiskViewPtr& view,
                                       const std::u16string& pattern, std::uint32_t sourceDiskId,
                                       std::vector<std::shared_ptr<DiskManagement::Disk>>& disks) {
  Common::Error refusal = ExecuteRequest(
      Manager::MakeFindTargetDisksByPatternRequest(view, pattern, sourceDiskId, disks), target);
  if (!refusal)
    HoldDisksToPattern(pattern, disks);
  return refusal;
}

Common::Error FindSourceSpacesByPattern(
    RemoteAccess& target, const DiskViewPtr& view, const std::u16string& pattern,
    std::vector<std::shared_ptr<DiskManagement::Space>>& spaces) {
  return SpacePatternLookup::FindSource(target, view, pattern, spaces);
}

Common::Error FindTargetSpacesByPattern(
    RemoteAccess& target, const DiskViewPtr& view, const std::u16string& pattern,
    std::uint32_t sourceSpaceId, std::vector<std::shared_ptr<DiskManagement::Space>>& spaces) {
  return SpacePatternLookup::FindTarget(target, view, pattern, sourceSpaceId, spaces);
}

DiskViewPtr GetView(RemoteAccess& target, const ComputerIdentifier& machine) {
  DiskViewPtr view;
  Call(target, Manager::MakeGetViewRequest(view, machine));
  RequireDiskView(view);
  return view;
}

void SetSourceAndApply(RemoteAccess& target, const std::u16string& sliceUri,
                       const AccessManagement::Logon& credentials,
                       const std::u16string& archivePassword, Context& context, DiskViewPtr& view) {
  const ComputerIdentifier backup{
      .ID = 0, .SliceUri = sliceUri, .Password = archivePassword, .LoginCredentials = credentials};
  Binding::NewView<DiskManagement::View> sourced(view);
  Call(target, Manager::MakeSetSourceRequest(sourced, backup));
  view = sourced.Hold(DiskManagement::SourceSetting{backup});
  RequireDiskView(view, true);
  const Context asked = context;
  Binding::NewView<DiskManagement::View> applied(view);
  Call(target, Manager::MakeApplyRequest(applied, context));
  view = applied.Hold(DiskManagement::PartitionPlan{asked, context});
  RequireDiskView(view, true);
}

DiskViewPtr OpenBackupDiskView(RemoteAccess& target, const std::u16string& sliceUri,
                               const AccessManagement::Logon& credentials,
                               const std::u16string& archivePassword, Context& context) {
  DiskViewPtr view = GetView(target, {});
  SetSourceAndApply(target, sliceUri, credentials, archivePassword, context, view);
  return view;
}

}  // namespace CommandLine
