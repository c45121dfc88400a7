#pragma once

#include <string>
#include <vector>

#include "data/por/unit.h"
#include "framework/host_api/remote_access.h"
#include "framework/options/backup_attributes_option.h"
#include "framework/options/staging_option.h"

namespace CommandLine {

/// The options that all backup commands share: where the backup goes, how it is written and what
/// it leaves out.
class BackupOptions {
public:
  /// Reads and checks them; there is at least one destination afterwards.
  explicit BackupOptions(OptionSource& source);

  bool IsAlwaysIncremental() const;
  /// The `Type` of a Gtob::Dto::BackupKind.
  std::uint32_t GetBackupMethod() const;

  Gtob::Dto::DataRoute BuildRoute() const;

  /// The destinations as the machine knows them, which it is asked for, registering the locations
  /// that are new to it.
  struct Destinations {
    /// Whether a destination is a disc or a removable drive.
    bool ToFile = false;
    /// Each stage's vault as the lookup of its location found it, in the place of its stage: the
    /// address by which the service names it, which its next calls use ("/srv/backups" for a
    /// typed "/srv/backups/"); the stage's own where it names no location.
    std::vector<std::u16string> Vaults;
    /// Each stage as a message quotes it, in its place: its archive named as the stage names it.
    std::vector<ShownStage> Shown;
  };
  Destinations FindDestinations(RemoteAccess& target) const;

  /// Writes what was given, over the machine's own defaults if the user asked for those.
  void ApplyToProtectionOptions(RemoteAccess& target, Gtob::Dto::ProtectionOptions& settings) const;

  /// The context in which the new backup is looked up: the first destination's logon and the
  /// archive's password.
  Por::SharedUnit MakeArchiveAccessUnit() const;

private:
  void Validate() const;
  void ApplyCommands(ConfigurationManagement::PrePostCommandConfiguration& commands) const;
  void ApplyExclusions(ConfigurationManagement::ExclusionsInfo& exclusions) const;

  StagingOption Staging;
  BackupAttributesOption Attributes;
  TextListOption ExcludeMask{"exclude_mask", IfEmpty::Keep};
  TextListOption ExcludeNames{"exclude_names", IfEmpty::Keep};
  SwitchOption ExcludeSystem{"exclude_system"};
  SwitchOption ExcludeHidden{"exclude_hidden"};
  SwitchOption RebootAfter{"reboot_after"};
  TextOption UseVss{"use_vss"};
  SwitchOption IgnoreBadSectors{"ignore_bad_sectors"};
  SlicingRuleOption ArchiveType{"arc_type"};

  // Every backup command accepts these, and they have no effect here.
  SwitchOption ForceNativeVss{"force_native_vss"};
  TextListOption Include{"include"};
  SwitchOption SelfExtract{"self_extract"};

  std::list<Gtob::Dto::Stage> Stages;
  std::vector<ShownStage> ShownStages;
  /// Nothing leaves the choice of the snapshot provider as it is.
  std::optional<std::uint32_t> VssFlags;
};

}  // namespace CommandLine
