#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "commands/restore/common/recover_mode_option.h"
#include "commands/restore/disk/disk_options_facade.h"
#include "framework/options/bool_options.h"
#include "framework/options/location_option.h"
#include "framework/options/value_options.h"

namespace CommandLine::RestoreCommand {

/// What the four lists of patterns share.
using PatternList = TrivialOption<std::vector<Common::TypedText>>;

/// The options of a recovery whose disks and volumes are named by patterns, as the configuration
/// of bootable media writes them, rather than by numbers. The machine's disk manager tells what a
/// pattern names, in the backup and on the machine; the text goes to it as typed, but a disk as the
/// listings show it ("Disk 2") goes as its number, and a number written otherwise is refused.
class SmartDiskRestoreOptions {
public:
  /// Refuses an empty list of patterns, which would name nothing.
  explicit SmartDiskRestoreOptions(OptionSource& source);

  /// Needs a disk or a volume; a target volume only for a volume, and no start with it; volumes
  /// and disks not together.
  void Validate() const;

  /// Without --nt_signature, whichever fits. A text that is no keyword is
  /// Code::InvalidValueForParameter.
  DiskManagement::NtSignatureMode ParseNTSignature() const;
  /// Without --boot_mode, GetDefaultRestoreBootMode. A text that is no keyword is
  /// Code::InvalidBootMode.
  BootMode ParseBootMode() const;
  /// Given --recovery_mode: whether it asks for an incremental recovery.
  std::optional<bool> GetIncrementalRecovery() const;

  DiskPatternListOption Disks{"disk"};
  VolumePatternListOption Volumes{"volume"};
  DiskPatternListOption TargetDisks{"target_disk"};
  VolumePatternListOption TargetVolumes{"target_volume"};
  SizeOption Start{"start"};
  SizeOption Size{"size"};
  SwitchOption Fat16To32{"fat16_32"};
  SwitchOption Ext2To3{"ext2_3"};
  TextOption PartitionType{"type"};
  SwitchOption PreserveMbr{"preserve_mbr"};
  CommonLocationOption DriverPath;
  CommonLocationOption DriverLocation;
  /// A disk-and-volume pair names the volume of that number, as the listings show it by default,
  /// where without it the disk manager counts places.
  SwitchOption OssNumbers{"oss_numbers"};
  TextOption NtSignature{"nt_signature"};
  FlagOption UseAllSpace{"use_all_space"};
  TextOption BootModeText{"boot_mode"};
  RecoverModeOption RecoveryMode;
};

/// The IDs that the patterns name in one view, in the order of the disk manager's answers. A list
/// is set once its patterns are resolved.
struct PatternIds {
  std::optional<std::vector<std::uint32_t>> SourceDisks;
  std::optional<std::vector<std::uint32_t>> TargetDisks;
  std::optional<std::vector<std::uint32_t>> SourceSpaces;
  std::optional<std::vector<std::uint32_t>> TargetSpaces;
};

/// Asks the disk manager, one request a pattern, what each names in `model`: the volumes first, and
/// then the disks, whose target disks replace those that the volumes found. A source pattern may
/// name several objects, a target pattern exactly one. The first failure is thrown, with what was
/// found before left in `ids`.
void ResolvePatterns(RemoteAccess& target, const DiskManagement::DiskModel& model,
                     const SmartDiskRestoreOptions& options, PatternIds& ids);

/// The facade of "recover smart_disk", for one machine. It reads both sets, which must outlive it.
std::unique_ptr<DiskOptionsFacade> CreateSmartDiskOptionsFacade(
    const CommonRestoreOptionSet& common, const SmartDiskRestoreOptions& options);

}  // namespace CommandLine::RestoreCommand
