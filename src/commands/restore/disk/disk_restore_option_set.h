#pragma once

#include <cstdint>
#include <list>
#include <optional>

#include "commands/restore/common/boot_mode.h"
#include "commands/restore/common/recover_mode_option.h"
#include "framework/options/bool_options.h"
#include "framework/options/location_option.h"
#include "framework/options/value_options.h"
#include "types/disk.h"

namespace MigrationManagement {
class DiskRestoreOptions;
}

namespace CommandLine {

/// What to take from a disk backup and where to put it, as the disk, MBR and virtual machine
/// recoveries read it. It only reads and checks the options: what the numbers name is found in the
/// disk manager's view (disk_selection.h).
class DiskRestoreOptionSet {
public:
  /// Refuses an empty list of disks or volumes, which would recover nothing and succeed.
  explicit DiskRestoreOptionSet(OptionSource& source);

  /// Throws Common::Error for options that do not go together, in the order in which the checks
  /// below run, and then for --target_volume with --start.
  void Validate() const;
  void ValidateDisks() const;
  void ValidateVolumes() const;
  void ValidateMbrs() const;
  void ValidateDiskOptions() const;

  /// --target_disk or --target_volume: the user chose where each object goes.
  bool HasTarget() const { return TargetDisks.IsGiven() || TargetVolumes.IsGiven(); }
  bool PreserveMbr() const { return PreserveMbrSwitch.IsEnabled(); }
  bool UseAllSpace() const { return UseAllSpaceFlag.IsEnabled(); }
  bool ConvertExt2To3() const { return Ext2To3.IsEnabled(); }
  bool ConvertFat16To32() const { return Fat16To32.IsEnabled(); }
  bool UsesOssNumbers() const { return OssNumbers.IsEnabled(); }
  /// Given --recovery_mode: whether it asks for an incremental rollback. Nothing otherwise.
  std::optional<bool> GetIncrementalRollback() const;
  bool UseIncrementalRollback() const { return GetIncrementalRollback().value_or(false); }

  /// The offset of a new volume, as typed.
  const std::optional<Utils::Size>& GetStart() const { return Start.Optional(); }
  /// --size in bytes, sectors counted with `sectorSize`.
  std::optional<std::uint64_t> GetSizeInBytes(std::uint64_t sectorSize) const;

  /// Writes the placement, size, partition type and incremental restore that the options give;
  /// `start` is the offset as the volume's target has made it. False if it wrote nothing.
  bool FillVolumeContext(DiskManagement::Context& context, const std::optional<Utils::Size>& start,
                         std::uint64_t sectorSize) const;

  /// Without --nt_signature, whichever fits. A text that is no keyword
  /// is Code::InvalidValueForParameter.
  DiskManagement::NtSignatureMode ParseNTSignature() const;
  /// Without --boot_mode, GetDefaultRestoreBootMode. A text that is no keyword is
  /// Code::InvalidBootMode. Read anew on each call.
  BootMode ParseBootMode() const;
  /// The record in which the migration service takes these options: what was given, as it was
  /// typed, and the numbering switch always. --vmdisk_type, --vmdisk_provisioning and a
  /// --vmdisk_size in sectors that are none of their words are Code::InvalidValue.
  void BuildDiskRestoreOptions(MigrationManagement::DiskRestoreOptions& record) const;
  /// Appends --ur_path and then --ur_driver, each if given. False if neither was.
  bool GetUniversalRestoreLocations(std::list<DiskManagement::DriverStorage>& storages) const;

  const DiskListOption& GetDisks() const { return Disks; }
  const VolumeListOption& GetVolumes() const { return Volumes; }
  const DiskListOption& GetMbrDisks() const { return MbrDisks; }
  const DiskListOption& GetTargetDisks() const { return TargetDisks; }
  const VolumeListOption& GetTargetVolumes() const { return TargetVolumes; }
  const DiskListOption& GetTargetMbrDisks() const { return TargetMbrDisks; }

private:
  DiskListOption Disks{"disk"};
  VolumeListOption Volumes{"volume"};
  DiskListOption MbrDisks{"mbr_disk"};
  DiskListOption TargetDisks{"target_disk"};
  VolumeListOption TargetVolumes{"target_volume"};
  DiskListOption TargetMbrDisks{"target_mbr_disk"};
  SizeOption Start{"start"};
  SizeOption Size{"size"};
  SwitchOption Fat16To32{"fat16_32"};
  SwitchOption Ext2To3{"ext2_3"};
  TextOption PartitionType{"type"};
  SwitchOption PreserveMbrSwitch{"preserve_mbr"};
  CommonLocationOption DriverPath;
  CommonLocationOption DriverLocation;
  OssNumbersOption OssNumbers;
  TextOption NtSignature{"nt_signature"};
  FlagOption UseAllSpaceFlag{"use_all_space"};
  TextListOption VmDiskTypes{"vmdisk_type", Repeats::Allow};
  TextListOption VmDiskProvisioning{"vmdisk_provisioning", Repeats::Allow};
  TextListOption VmDiskStorages{"vmdisk_storage", Repeats::Allow};
  SizeListOption VmDiskSizes{"vmdisk_size", Repeats::Allow};
  RecoverModeOption RecoveryMode;
  TextOption BootModeText{"boot_mode"};
};

/// The keywords of the disk recovery options, compared exactly. Each is read anew on each call.
///
/// --nt_signature: without it, whichever fits. Another text is Code::InvalidValueForParameter,
/// quoted as typed.
DiskManagement::NtSignatureMode ParseNtSignatureOption(const TextOption& option);
/// --boot_mode: without it, GetDefaultRestoreBootMode. Another text is Code::InvalidBootMode,
/// quoted as typed.
BootMode ParseBootModeOption(const TextOption& option);
/// --type: "active", "primary" or "logical" set the context's partition type. Any other text
/// leaves the type to the service, and gives false.
bool WritePartitionType(std::u16string_view type, DiskManagement::Context& context);

}  // namespace CommandLine
