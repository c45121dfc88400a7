#include "domains/secure_zone/hsz_support.h"

#include "base/common/format.h"
#include "definitions/types/disk/partition_style.h"
#include "domains/secure_zone/error_codes.h"
#include "domains/secure_zone/hsz_planner.h"
#include "domains/secure_zone/hsz_steps.h"
#include "domains/secure_zone/strid_helper.h"
#include "domains/secure_zone/zone_size_text.h"
#include "messages/disk_hsz.h"

namespace DiskManagement {

namespace {

bool CarriesZoneLabel(const ModelSpace& space) {
  const ModelVolume* volume = space.Volume();
  return volume && volume->FileSystem && volume->FileSystem->Label == HszLabel;
}

/// Why the space is none that `create hsz` could have made the zone; empty where it could be.
std::u16string WhyNoZone(const ModelSpace& space) {
  const ModelGroup group = space.Group();
  const std::u16string_view style = group.Scheme();
  if (style != PartitionStyle::Mbr && style != PartitionStyle::Gpt)
    return Format(Msg::HszNoZoneScheme, style);
  if (group.Disks().size() != 1)
    return Format(Msg::HszNoZoneDisks, group.Disks().size());
  if (space.Pieces().size() != 1)
    return Format(Msg::HszNoZonePieces, space.Pieces().size());
  // The disk is basic only where every space of it lies in one piece, as create hsz holds it.
  for (const ModelSpace& other : group.Spaces()) {
    if (other.Pieces().size() != 1)
      return Format(Msg::HszNoZoneSpacePieces, other.Id(), other.Pieces().size());
  }
  if (const std::u16string& type = space.Volume()->FileSystem->Type; type != HszFileSystem)
    return Format(Msg::HszNoZoneFileSystem, type);
  return {};
}

/// The volume as the refusals of a view name it.
std::u16string DescribeLabelled(const ModelSpace& space) {
  return Format(Msg::HszVolumeInPlan, space.Strid(), space.Id());
}

}  // namespace

bool IsZone(const ModelSpace& space) {
  return CarriesZoneLabel(space) && WhyNoZone(space).empty();
}

bool FindHszSpace(const ModelMachine& machine, std::size_t& group, std::size_t& space) {
  group = 0;
  space = 0;
  std::optional<ModelSpace> found;
  const auto groups = machine.Groups();
  for (std::size_t g = 0; g < groups.size(); ++g) {
    const auto spaces = groups[g].Spaces();
    for (std::size_t s = 0; s < spaces.size(); ++s) {
      if (!CarriesZoneLabel(spaces[s]))
        continue;
      // A label that anyone can write on a space that no zone can be: planned on as the zone, a
      // volume of the user's would be deleted, shrunk or grown.
      if (const std::u16string why = WhyNoZone(spaces[s]); !why.empty())
        throw Common::Error(Code::LabelledNoZone, Format(Msg::HszLabelledNoZone, HszLabel,
                                                         DescribeLabelled(spaces[s]), why));
      // Of two zones, either could be a volume of the user's labelled so.
      if (found)
        throw Common::Error(Code::SameObject,
                            Format(Msg::HszLabelledTwice, HszLabel, DescribeLabelled(*found),
                                   DescribeLabelled(spaces[s])));
      found = spaces[s];
      group = g;
      space = s;
    }
  }
  return found.has_value();
}

bool IsHszSpace(const DiskModel& view, const ModelSpace& space) {
  return GetHszZoneTarget(view) == space;
}

bool FindHszSpaceInView(const DiskModel& view, std::size_t& group, std::size_t& space) {
  return FindHszSpace(view.Layout(), group, space);
}

std::optional<ModelSpace> GetHszSpace(const ModelMachine& machine) {
  std::size_t group = 0;
  std::size_t space = 0;
  if (!FindHszSpace(machine, group, space))
    return std::nullopt;
  return machine.Groups()[group].Spaces()[space];
}

std::optional<ModelSpace> GetHszZoneTarget(const DiskModel& view) {
  return GetHszSpace(view.Layout());
}

bool GetHszIds(const ModelMachine& machine, std::uint32_t& groupId, std::uint32_t& spaceId) {
  std::size_t group = 0;
  std::size_t space = 0;
  if (!FindHszSpace(machine, group, space))
    return false;
  groupId = machine.Groups()[group].Id();
  spaceId = machine.Groups()[group].Spaces()[space].Id();
  return true;
}

bool HasHsz(const DiskModel& view) {
  return GetHszZoneTarget(view).has_value();
}

namespace {

const ModelPiece* OnlyPiece(const ModelSpace& space) {
  return space.Pieces().size() == 1 ? &space.Pieces().front() : nullptr;
}

}  // namespace

std::optional<ModelSpace> LastSpace(std::span<const ModelSpace> spaces) {
  if (spaces.empty())
    return std::nullopt;
  const ModelSpace& last = spaces.back();
  const ModelPiece* piece = OnlyPiece(last);
  for (const ModelSpace& other : spaces.first(spaces.size() - 1)) {
    const ModelPiece* behind = OnlyPiece(other);
    if (!piece || (behind && behind->DiskId == piece->DiskId && behind->Start > piece->Start))
      throw Common::Error(Code::Contradiction,
                          Format(Msg::HszLastSpaceElsewhere, last.Id(), piece ? piece->Start : 0,
                                 other.Id(), behind ? behind->Start : 0));
  }
  return last;
}

void RequireMinimumSize(std::uint64_t size) {
  if (size < MinimumHszSize)
    throw Common::Error(Code::ZoneTooSmall,
                        Format(Msg::HszSizeTooSmall, ZoneSizeText(size, SizeRounding::Down),
                               ZoneSizeText(MinimumHszSize, SizeRounding::Up)));
}

Common::Error CheckForDiskCount(const ModelGroup& group) {
  if (group.Disks().size() != 1)
    return Common::Error(Code::NonBasicDisk, Msg::HszNonBasicDisk);
  for (const ModelSpace& space : group.Spaces()) {
    if (space.Pieces().size() != 1)
      return Common::Error(Code::NonBasicDisk, Msg::HszNonBasicDisk);
  }
  return {};
}

Common::Error CheckForDiskType(const ModelGroup& group) {
  for (const ModelSpace& space : group.Spaces()) {
    const std::u16string_view style = space.Style();
    if (style != PartitionStyle::Mbr && style != PartitionStyle::Gpt)
      return Common::Error(Code::NonBasicDisk, Msg::HszNonBasicDisk);
  }
  return {};
}

Common::Error CheckDisks(const ModelGroup& group) {
  if (Common::Error failure = CheckForDiskCount(group))
    return failure;
  return CheckForDiskType(group);
}

Common::Error CollectUninitializedDisks(std::list<Object>& disks,
                                        const DiskManager_Proxy& diskManager, DiskModel& view,
                                        const ModelGroup& group) try {
  disks.clear();
  const TargetStridHelper helper(diskManager, view);
  for (const ModelDisk& disk : group.Disks()) {
    if (disk.Scheme() != PartitionStyle::None)
      continue;
    disks.push_back({.Strid = GenerateStrid(helper, disk.Id()), .ID = disk.Id()});
  }
  return {};
} catch (const Common::Error& failure) {
  return failure;
}

Common::Error ConvertDisks(const DiskManager_Proxy& diskManager, DiskModel& view,
                           const std::list<Object>& disks, std::u16string_view partitionStyle) {
  const ConvertDiskOptions options{.PsType = std::u16string(partitionStyle)};
  try {
    for (const Object& disk : disks) {
      auto converted =
          view.Change(DiskConversion{disk.ID.value_or(0), std::u16string(partitionStyle)});
      diskManager.ConvertDisk(converted, disk, options).ThrowIfFailed();
      view = converted.Hold();
    }
  } catch (const Common::Error& failure) {
    return failure;
  }
  return {};
}

void ApplyContext(const DiskManager_Proxy& diskManager, DiskModel& view, Context& context) {
  const Context asked = context;
  auto applied = view.Change(PartitionPlan{asked, context});
  diskManager.Apply(applied, context).ThrowIfFailed();
  view = applied.Hold();
}

}  // namespace DiskManagement
