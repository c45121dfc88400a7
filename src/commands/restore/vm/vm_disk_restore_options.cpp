#include <algorithm>

#include "base/common/number_text.h"
#include "commands/restore/common/migration_records.h"
#include "commands/restore/disk/disk_restore_option_set.h"
#include "framework/utils/parameter_errors.h"
#include "framework/utils/string_utils.h"
#include "types/migration_restore.h"

namespace CommandLine {
namespace {

using MigrationManagement::VMDisk;

constexpr std::uint16_t IdeDisk = 1;
constexpr std::uint16_t ScsiDisk = 2;
constexpr std::uint16_t ThickDisk = 0;
constexpr std::uint16_t ThinDisk = 1;

/// 1 active, 2 primary, 3 logical; 0 for any other text, which leaves the kind to the service.
/// The kind is a text of bytes: one with a character beyond them is refused, rather than cut
/// down to one that may be a word. Each refusal below quotes the text as `shown`, what the line
/// shows of it.
std::uint32_t ParseVolumeType(std::u16string_view type, const Common::ShownValue& shown) {
  if (std::ranges::any_of(type, [](char16_t unit) { return unit > 0xFF; }))
    throw MakeInvalidValueError(shown);
  constexpr std::pair<std::u16string_view, std::uint32_t> Kinds[] = {
      {u"active", 1}, {u"primary", 2}, {u"logical", 3}};
  for (const auto& [word, kind] : Kinds) {
    if (word == type)
      return kind;
  }
  return 0;
}

std::uint16_t ConvertDiskType(std::u16string_view text, const Common::ShownValue& shown) {
  if (Utils::EqualsIgnoreCaseUtf8(text, "ide"))
    return IdeDisk;
  if (Utils::EqualsIgnoreCaseUtf8(text, "scsi"))
    return ScsiDisk;
  throw MakeInvalidValueError(shown);
}

std::uint16_t ConvertDiskProvisioningMode(std::u16string_view text,
                                          const Common::ShownValue& shown) {
  if (Utils::EqualsIgnoreCaseUtf8(text, "thick"))
    return ThickDisk;
  if (Utils::EqualsIgnoreCaseUtf8(text, "thin"))
    return ThinDisk;
  throw MakeInvalidValueError(shown);
}

/// A new machine's disks have no sector size yet, so a size in sectors cannot be counted.
std::uint64_t ToBytes(const Utils::Size& size) {
  if (size.Unit == Utils::SizeMeasureUnit::Sectors)
    throw MakeInvalidValueError(Common::ToDecimalText(size.Count) + u"s");
  return Utils::SizeToBytes(size, 0);
}

template <typename List>
auto Shared(const List& option) {
  return std::make_shared<std::optional<std::decay_t<decltype(option.Value())>>>(option.Value());
}

}  // namespace

void DiskRestoreOptionSet::BuildDiskRestoreOptions(
    MigrationManagement::DiskRestoreOptions& record) const {
  if (Disks.IsGiven())
    record.SetDisks(Shared(Disks));
  if (Volumes.IsGiven())
    record.SetVolumes(MakeVolumeVariants(Volumes));
  if (TargetDisks.IsGiven())
    record.SetTargetDisks(Shared(TargetDisks));
  if (TargetVolumes.IsGiven())
    record.SetTargetVolumes(MakeVolumeVariants(TargetVolumes));
  if (Start.IsGiven())
    record.SetOffset(MakeDiskSize(Start));
  if (Size.IsGiven())
    record.SetVolumeSize(MakeDiskSize(Size));
  if (Fat16To32.IsGiven())
    record.SetFAT16To32(Fat16To32.Value());
  if (Ext2To3.IsGiven())
    record.SetExt2To3(Ext2To3.Value());
  if (PartitionType.IsGiven())
    record.SetVolumeType(ParseVolumeType(PartitionType.Value(), PartitionType.Shown()));
  if (PreserveMbrSwitch.IsGiven())
    record.SetPreserveMBR(PreserveMbrSwitch.Value());
  if (DriverPath.GetLocation())
    record.SetURPath(MakeLocationOptions(DriverPath));
  if (DriverLocation.GetLocation())
    record.SetURDriver(MakeLocationOptions(DriverLocation));
  record.SetOssNumbers(OssNumbers.IsEnabled());
  if (const std::optional<bool> incremental = GetIncrementalRollback())
    record.SetUseIncrementalRollback(*incremental);

  if (!VmDiskSizes.IsGiven())
    return;
  std::vector<VMDisk> disks;
  const auto& sizes = VmDiskSizes.Value();
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    VMDisk disk{.Index = static_cast<std::uint32_t>(i + 1),
                .Size = ToBytes(sizes[i]),
                .Type = IdeDisk,
                .AllocationType = ThickDisk,
                .DeleteOnTermination = true};
    if (VmDiskTypes.IsGiven())
      disk.Type = ConvertDiskType(VmDiskTypes.Value().at(i), VmDiskTypes.ShownAt(i));
    if (VmDiskProvisioning.IsGiven())
      disk.AllocationType = ConvertDiskProvisioningMode(VmDiskProvisioning.Value().at(i),
                                                        VmDiskProvisioning.ShownAt(i));
    if (VmDiskStorages.IsGiven())
      disk.Storage = VmDiskStorages.Value().at(i);
    disks.push_back(std::move(disk));
  }
  record.SetVMDisks(disks);
}

}  // namespace CommandLine
