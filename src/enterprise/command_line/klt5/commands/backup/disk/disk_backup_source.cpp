/*
 * Turns typed disk and volume patterns into the set of items to back up. The disk manager's view
 * resolves each pattern to disks or spaces, whose strids then filter the machine's items of the
 * matching type, and what passes lands in the source's inclusions. One pattern that is refused or
 * matches nothing stops the whole selection, and so does a result without items.
 */
#include "enterprise/command_line/klt5/commands/backup/disk/disk_backup_source.h"

#include <set>

#include "core/common/format.h"
#include "enterprise/command_support/host_api/item_provider.h"
#include "enterprise/command_support/machine_helpers/disk_manager_utils.h"
#include "enterprise/command_support/utils/error_codes.h"
#include "enterprise/command_support/utils/string_utils.h"
#include "enterprise/command_support/utils/volume_variant.h"
#include "enterprise/managers/gtob/gxt/sources/source_container.h"
#include "messages/backup_commands.h"
#include "messages/parameters.h"

namespace CommandLine::BackupCommand {
namespace {

constexpr std::string_view DiskItemType = "mms::disk::disk";
constexpr std::string_view VolumeItemType = "mms::disk::volume";
/// Makes the disk manager read "1-2" as the second volume of the first disk, numbered as the
/// machine's own system numbers them. A word of the service's: never translated.
constexpr std::u16string_view OssNumberPatternPrefix = u"oss_number#";

using Strids = std::set<std::u16string>;

/// Passes on only the items whose id is among the strids.
Gtob::Gxt::ItemConsumer MakeStridFilter(const Strids& strids, Gtob::Gxt::ItemConsumer next) {
  // The set is captured by reference and must outlive the returned consumer; both callers keep it
  // in a local for the length of the delivery call.
  return [&strids, next = std::move(next)](Gtob::Gxt::Item item) {
    return strids.contains(item.ID.GetLocalID()) && next(std::move(item));
  };
}

// Names the option at fault and nests the lookup's own refusal, so the user sees both.
Common::Error MakeUnrecognizedSourceError(std::u16string_view option, Common::Error cause) {
  return Common::Error(Code::InvalidArgument, Format(Msg::SourceIdentifierUnrecognized, option))
      .SetNested(std::move(cause));
}

Common::Error MakeUnmatchedPatternError(std::u16string_view pattern) {
  return {Code::PatternNotResolved,
          Format(Msg::PatternNotResolved, pattern, Messages::GetText(Msg::NoBackupSourceItems))};
}

Strids ResolveDiskPatterns(RemoteAccess& target, const std::shared_ptr<DiskManagement::View>& view,
                           const std::vector<std::u16string>& patterns) {
  Strids strids;
  for (const std::u16string& pattern : patterns) {
    std::vector<std::shared_ptr<DiskManagement::Disk>> disks;
    // The error tests true when the lookup failed. A lookup that succeeds with an empty list is a
    // different case, caught below with its own message.
    if (Common::Error refusal = FindSourceDisksByPattern(target, view, pattern, disks))
      throw MakeUnrecognizedSourceError(u"disk", std::move(refusal));
    if (disks.empty())
      throw MakeUnmatchedPatternError(pattern);
    // Overlapping patterns do no harm: a disk matched by two of them enters the set once.
    for (const auto& disk : disks) {
      if (disk)
        strids.insert(disk->Strid);
    }
  }
  return strids;
}

Strids ResolveVolumePatterns(RemoteAccess& target,
                             const std::shared_ptr<DiskManagement::View>& view,
                             const std::vector<std::u16string>& patterns) {
  Strids strids;
  for (const std::u16string& pattern : patterns) {
    std::vector<std::shared_ptr<DiskManagement::Space>> spaces;
    if (Common::Error refusal = FindSourceSpacesByPattern(target, view, pattern, spaces))
      throw MakeUnrecognizedSourceError(u"volume", std::move(refusal));
    if (spaces.empty())
      throw MakeUnmatchedPatternError(pattern);
    // Free space has no volume, and nothing to back up.
    for (const auto& space : spaces) {
      if (space && space->SpaceVolume)
        strids.insert(space->SpaceVolume->Strid);
    }
  }
  return strids;
}

// Works on a copy, so the selection keeps what the user typed. Volumes must be set, which the
// caller checks first.
std::vector<std::u16string> GetVolumePatterns(const DiskSelection& selection) {
  std::vector<std::u16string> patterns = *selection.Volumes;
  if (!selection.OssNumbers)
    return patterns;
  // Only patterns classed as a disk and volume pair get the prefix: "1-2" becomes
  // "oss_number#1-2", while a pattern of another kind goes on unchanged.
  for (std::u16string& pattern : patterns) {
    if (MakeVolumeVariant(pattern).OptionType == VOLUME_OPTION_TYPE_DISK_VOLUME)
      pattern.insert(0, OssNumberPatternPrefix);
  }
  return patterns;
}

Common::Error MakeNothingSelectedError(const DiskSelection& selection) {
  std::vector<std::u16string> typed = selection.Disks.value_or(std::vector<std::u16string>{});
  const auto volumes = selection.Volumes.value_or(std::vector<std::u16string>{});
  typed.insert(typed.end(), volumes.begin(), volumes.end());
  return {Code::ItemNotResolved, Format(Msg::ItemNotResolved, Utils::Join(typed))};
}

}  // namespace

Gtob::Dto::ProtectionSet CreateSelectedDisksSource(RemoteAccess& target,
                                                   const DiskSelection& selection) {
  // The backup's disks are those of the machine itself.
  const std::shared_ptr<DiskManagement::View> view = GetView(target, {});
  // Must be set before the pattern lookups below, which are given this view.
  view->Source = view->Target;

  Gtob::Dto::ProtectionSet source;
  // The consumer adds to `source`, so disks and volumes gather in one set across the two
  // deliveries.
  const auto include = Gtob::Backup::MakeInclusionsSourceContainer(source, nullptr);
  ItemProvider& items = target.GetItemProvider();
  if (selection.Disks) {
    const Strids strids = ResolveDiskPatterns(target, view, *selection.Disks);
    items.DeliverItemsByType(DiskItemType, nullptr, MakeStridFilter(strids, include))
        .ThrowIfFailed();
  }
  if (selection.Volumes) {
    const Strids strids = ResolveVolumePatterns(target, view, GetVolumePatterns(selection));
    items.DeliverItemsByType(VolumeItemType, nullptr, MakeStridFilter(strids, include))
        .ThrowIfFailed();
  }
  // Reached even when every pattern matched, if no delivered item carries one of the strids. With
  // neither list given, the error has no names to show.
  if (source.Inclusions.empty())
    throw MakeNothingSelectedError(selection);
  return source;
}

}  // namespace CommandLine::BackupCommand
