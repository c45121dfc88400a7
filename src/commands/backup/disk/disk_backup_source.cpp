#include "commands/backup/disk/disk_backup_source.h"

#include <set>
#include <string>

#include "base/common/format.h"
#include "base/common/text_conversion.h"
#include "domains/item_tree/sources/source_container.h"
#include "framework/host_api/item_provider.h"
#include "framework/options/value_options.h"
#include "framework/utils/error_codes.h"
#include "framework/utils/string_utils.h"
#include "framework/utils/volume_variant.h"
#include "machine_lookups/disk_manager_utils.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/backup_commands.h"
#include "messages/disk_volume_lookup.h"
#include "messages/parameters.h"

namespace CommandLine::BackupCommand {
namespace {

constexpr std::string_view DiskItemType = "mms::disk::disk";
constexpr std::string_view VolumeItemType = "mms::disk::volume";

using Strids = std::set<std::u16string>;

/// Passes on only the items whose id is among the strids.
Gtob::Gxt::ItemConsumer MakeStridFilter(const Strids& strids, Gtob::Gxt::ItemConsumer next) {
  return [&strids, next = std::move(next)](Gtob::Gxt::Item item) {
    return strids.contains(item.ID.GetLocalID()) && next(std::move(item));
  };
}

Common::Error MakeUnrecognizedSourceError(std::u16string_view option, Common::Error cause) {
  return Common::Error(Code::InvalidArgument, Format(Msg::SourceIdentifierUnrecognized, option))
      .SetNested(std::move(cause));
}

Common::Error MakeUnmatchedPatternError(const Common::ShownValue& pattern) {
  return {Code::PatternNotResolved,
          Format(Msg::PatternNotResolved, pattern, Messages::GetText(Msg::NoBackupSourceItems))};
}

/// The disks of the values: a number or "Disk <number>" as `list disks` shows it, found in the
/// machine's layout; any other text as the disk manager reads it. The layout is asked by no key, so
/// the disk that a number finds there must also be the disk manager's answer for that number, which
/// is held to it: a layout that names another disk in its place is refused. Each disk is named
/// once.
Strids ResolveDisks(RemoteAccess& target, const DiskManagement::DiskModel& model,
                    const std::vector<Common::TypedValue>& values) {
  // Every number first, so that one disk named twice ("1" and "01") is refused before anything
  // is asked.
  const DiskManagement::ModelMachine& layout = model.Layout(DiskManagement::Side::Source);
  std::vector<FoundDisk> inLayout;
  std::vector<std::uint32_t> numbers;
  for (const Common::TypedValue& value : values) {
    // The option has refused what reads as no disk, and left a listed one its number.
    const std::optional<std::uint32_t> number = ReadDiskNumber(value.Typed());
    if (!number) {
      inLayout.emplace_back();
      continue;
    }
    numbers.push_back(*number);
    inLayout.emplace_back(GetDisk(layout, numbers.back()));
  }
  GetDiskIDs(layout, numbers, "disk");

  Strids strids;
  for (std::size_t each = 0; each < values.size(); ++each) {
    const FoundDisk& mine = inLayout[each];
    // A number as the disk manager writes it, which "01" is not, and which shows as it is.
    Common::TypedValue pattern = values[each];
    if (mine) {
      const std::u16string number = Common::Widen(std::to_string(mine->Number()));
      pattern = {Common::TypedText(number), Common::ShownValue(number)};
    }
    // Each disk of the layout that the answer's IDs lead to, held to the pattern's number and
    // strid there.
    std::vector<DiskManagement::ModelDisk> disks;
    if (Common::Error refusal = FindSourceDisksByPattern(target, model, pattern, disks))
      throw MakeUnrecognizedSourceError(u"disk", std::move(refusal));
    if (disks.empty())
      throw MakeUnmatchedPatternError(values[each].Shown());
    for (const DiskManagement::ModelDisk& disk : disks) {
      if (mine && disk != *mine)
        throw Common::Error(Code::AnswerContradicted,
                            Format(Msg::DiskPatternAnsweredByOther, values[each].Shown(),
                                   mine->Number(), disk.Number(), disk.Id(), disk.Strid()));
      strids.insert(disk.Strid());
    }
  }
  return strids;
}

/// The volumes of the values: a name of the client's numbering (IsOwnVolumeName) found in the
/// view as every disk command finds it, so that the disk manager never reads "Dyn4" or "c" its
/// own way; any other text as the disk manager's pattern. Each volume so named is named once.
Strids ResolveVolumes(RemoteAccess& target, const DiskManagement::DiskModel& model,
                      const DiskSelection& selection) {
  const DiskManagement::ModelMachine& layout = model.Layout(DiskManagement::Side::Source);
  Strids strids;
  std::vector<VolumeVariant> named;
  std::vector<ModelSpace> found;
  for (std::size_t index = 0; index < selection.Volumes->size(); ++index) {
    const Common::TypedValue& pattern = (*selection.Volumes)[index];
    const std::u16string& value = pattern.Typed();
    const VolumeVariant volume = MakeVolumeVariant(value);
    if (IsOwnVolumeName(volume)) {
      // Free space is refused: it has no volume, and nothing to back up.
      const ModelSpace space = GetSourceSpace(layout, volume, !selection.OssNumbers, std::nullopt);
      strids.insert(space.Strid());
      named.push_back(volume);
      found.push_back(space);
      continue;
    }
    // Each space of the layout that the answer's IDs lead to: those of a volume.
    std::vector<ModelSpace> spaces;
    if (Common::Error refusal = FindSourceSpacesByPattern(target, model, pattern, spaces))
      throw MakeUnrecognizedSourceError(u"volume", std::move(refusal));
    if (spaces.empty())
      throw MakeUnmatchedPatternError(pattern.Shown());
    for (const ModelSpace& space : spaces) {
      if (space.IsVolume())
        strids.insert(space.Strid());
    }
  }
  RequireEachSpaceOnce(found, named, "volume");
  return strids;
}

Common::Error MakeNothingSelectedError(const DiskSelection& selection) {
  std::vector<std::u16string> shown;
  for (const auto* named : {&selection.Disks, &selection.Volumes}) {
    for (const Common::TypedValue& each : named->value_or(std::vector<Common::TypedValue>()))
      shown.push_back(each.Shown().GetText());
  }
  return {Code::ItemNotResolved, Format(Msg::ItemNotResolved, Utils::Join(shown))};
}

}  // namespace

Gtob::Dto::ProtectionSet CreateSelectedDisksSource(RemoteAccess& target,
                                                   const DiskSelection& selection) {
  // The backup's disks are those of the machine itself, which the lookups search as the source.
  const DiskManagement::DiskModel model = DescribeMachine(target, {}).WithTargetAsSource();

  Gtob::Dto::ProtectionSet source;
  const auto include = Gtob::Backup::MakeInclusionsSourceContainer(source, nullptr);
  ItemProvider& items = target.GetItemProvider();
  if (selection.Disks) {
    const Strids strids = ResolveDisks(target, model, *selection.Disks);
    items.DeliverItemsByType(DiskItemType, nullptr, MakeStridFilter(strids, include))
        .ThrowIfFailed();
  }
  if (selection.Volumes) {
    const Strids strids = ResolveVolumes(target, model, selection);
    items.DeliverItemsByType(VolumeItemType, nullptr, MakeStridFilter(strids, include))
        .ThrowIfFailed();
  }
  if (source.Inclusions.empty())
    throw MakeNothingSelectedError(selection);
  return source;
}

}  // namespace CommandLine::BackupCommand
