/*
 * Checks how the options of a disk backup become protection settings, and which combinations are
 * refused. Apply runs the whole path, from parsing a line through building the options to writing
 * them into settings, and SpecificOf reads the specific parameters of the result. Refusals come
 * from the constructor of the options, before any settings are touched, so the last test builds
 * the options directly and catches the error there.
 */
#include "commands/backup/disk/disk_backup_options.h"

#include <gmock/gmock.h>

#include "tests/support/command_line/given_options.h"
#include "tests/support/errors.h"
#include "types/protection_parameters.h"

namespace CommandLine::BackupCommand {
namespace {

using ConfigurationManagement::ArchiveFormats;
using ConfigurationManagement::DumpTypes;
using ConfigurationManagement::ForensicConfiguration;
using Gtob::Dto::SpecificProtectionParameters;

// The settings come by value and the changed copy is returned, so one starting record can serve
// several lines. Errors are not caught here, so the line must be one that is accepted.
Gtob::Dto::ProtectionOptions Apply(std::string_view line,
                                   Gtob::Dto::ProtectionOptions settings = {}) {
  Testing::GivenOptions given(line);
  DiskBackupOptions(given).ApplyToSettings(settings);
  return settings;
}

// SpecificParameters must be set, as it is dereferenced unchecked. The tests rely on
// ApplyToSettings to set it even for an empty line on default settings.
SpecificProtectionParameters SpecificOf(const Gtob::Dto::ProtectionOptions& settings) {
  return SpecificProtectionParameters(Por::Unit(*settings.SpecificParameters));
}

TEST(DiskBackupOptions, WritesOnlyTheSettingsThatAreGiven) {
  struct Case {
    std::string Line;
    bool Fast;
    bool Raw;
    std::uint32_t CbtUsage;
    bool MultiVolume;
    ArchiveFormats Format;
    std::optional<ForensicConfiguration> Forensic;
  };
  // The first row gives nothing and so fixes the defaults; in the later rows, fields whose options
  // are not given must still have those values. In these rows CbtUsage follows the fast switch, 1
  // with it on and 2 with it off. Forensic data stays empty unless --forensic is given, and its
  // process snapshot is false unless asked for.
  const Case cases[] = {
      {"", true, false, 1, true, ArchiveFormats::Automatic, {}},
      {"--fast=off --raw --express=false --multi_volume_snapshot=no --archive_format=11",
       false,
       true,
       2,
       false,
       ArchiveFormats::Version11,
       {}},
      {"--fast --raw=off --express --archive_format=12",
       true,
       false,
       1,
       true,
       ArchiveFormats::Version12,
       {}},
      {"--forensic=KERNEL --running_processes_snapshot=true", true, false, 1, true,
       ArchiveFormats::Automatic, ForensicConfiguration{DumpTypes::Kernel, true}},
      {"--forensic=raw", true, false, 1, true, ArchiveFormats::Automatic,
       ForensicConfiguration{DumpTypes::Raw, false}},
  };
  for (const Case& expected : cases) {
    const auto backup = Apply(expected.Line).BackupOptions;
    EXPECT_EQ(backup.IncrementalBackup.FastBackup, expected.Fast) << expected.Line;
    EXPECT_EQ(backup.DiskBackup.SectorBySector, expected.Raw) << expected.Line;
    EXPECT_EQ(backup.IncrementalBackup.CbtUsage, expected.CbtUsage) << expected.Line;
    EXPECT_EQ(backup.Volumes.UseMultiVolumeSnapshot, expected.MultiVolume) << expected.Line;
    EXPECT_EQ(backup.ArchiveFormat, expected.Format) << expected.Line;
    EXPECT_EQ(backup.DiskBackup.ForensicData, expected.Forensic) << expected.Line;
    // This holds for the second row too, which gives --express=false, so the value of that switch
    // does not reach this field.
    EXPECT_TRUE(backup.DiskBackup.Express) << expected.Line;
  }
}

TEST(DiskBackupOptions, BacksUpTheWholeMachineByRuleWithoutDisksOrVolumes) {
  // An empty list means that no inclusion rules may be present at all. Naming a disk or a volume
  // is enough for that, while --forensic=raw alone moves the rule from volumes to disks.
  const std::pair<std::string, std::vector<std::u16string>> cases[] = {
      {"", {u"[Fixed Volumes]"}},
      {"--forensic=raw", {u"[Fixed Disks]"}},
      {"--disk=1", {}},
      {"--volume=C", {}},
      {"--disk=1 --volume=2-1", {}}};
  for (const auto& [line, rules] : cases) {
    const SpecificProtectionParameters specific = SpecificOf(Apply(line));
    EXPECT_EQ(specific.GetBackupType(), u"gct::disks") << line;
    EXPECT_EQ(specific.HasInclusionRules(), !rules.empty()) << line;
    if (!rules.empty()) {
      const Gtob::Dto::CentralizedProtectionRules expected{.RulesType = 1, .Rules = rules};
      EXPECT_EQ(specific.GetInclusionRules(), expected) << line;
    }
    EXPECT_FALSE(specific.HasDiskLevelOptions()) << line;
  }
}

TEST(DiskBackupOptions, IncludingTheZoneChangesOnlyThatOfTheDiskOptions) {
  // The earlier record has other fields set to values that differ from the defaults, such as a
  // ChunkBlockSize of 7, so a record rebuilt from scratch instead of amended would be noticed.
  SpecificProtectionParameters earlier;
  earlier.SetCdpEnabled(true);
  earlier.SetDiskLevelOptions({.ExcludeHSZ = true, .ExcludePagefiles = true, .ChunkBlockSize = 7});
  Gtob::Dto::ProtectionOptions settings;
  settings.SpecificParameters = Por::Share(earlier.CloneUnit());

  // The option includes while the stored field excludes, so the value is inverted: a bare
  // --include_hsz gives false, and =off gives true.
  const std::pair<std::string, bool> cases[] = {{"--include_hsz", false},
                                                {"--include_hsz=off", true}};
  for (const auto& [line, excluded] : cases) {
    const SpecificProtectionParameters specific = SpecificOf(Apply(line, settings));
    const Gtob::Dto::DiskBackupOptions expected{
        .ExcludeHSZ = excluded, .ExcludePagefiles = true, .ChunkBlockSize = 7};
    EXPECT_EQ(specific.GetDiskLevelOptions(), expected) << line;
    EXPECT_TRUE(specific.GetCdpEnabled()) << line;
  }
  // A record that has none gets them, zero but for this.
  EXPECT_EQ(SpecificOf(Apply("--include_hsz=off")).GetDiskLevelOptions(),
            (Gtob::Dto::DiskBackupOptions{.ExcludeHSZ = true}));
}

TEST(DiskBackupOptions, AddsTheApplicationsToTheDiskParameters) {
  const auto settings = Apply("--disk=1 --application_aware --applications=exchange");
  // The same unit is read through the application type here, to show that the applications are
  // added beside the backup type rather than in place of it.
  const Gtob::Dto::ApplicationProtectionParameters specific(
      Por::Unit(*settings.SpecificParameters));
  EXPECT_EQ(specific.GetBackupType(), u"gct::disks");
  EXPECT_EQ(specific.GetApplications(),
            std::vector<std::string>{"9127E80B-C6C3-4bbf-817D-517E4CE428FC"});
}

TEST(DiskBackupOptions, RefusesOptionsThatDoNotGoTogether) {
  // For running_processes_snapshot its mere presence counts: even =false is refused without
  // --forensic.
  const std::tuple<std::string, Common::ErrorCode, std::u16string> cases[] = {
      {"--raw --application_aware", 0x1510019,
       u"Parameters 'application_aware' and 'raw' are mutually exclusive."},
      {"--raw=on --application_aware --ignore_app_errors", 0x1510019,
       u"Parameters 'application_aware' and 'raw' are mutually exclusive."},
      {"--running_processes_snapshot=true", 0x1512010, u"Parameter 'forensic' is not defined."},
      {"--running_processes_snapshot=false", 0x1512010, u"Parameter 'forensic' is not defined."},
  };
  for (const auto& [line, code, text] : cases) {
    Testing::GivenOptions given(line);
    const Common::Error failure = Testing::ErrorOf([&] { DiskBackupOptions{given}; });
    EXPECT_EQ(failure.GetCode(), code) << line;
    EXPECT_EQ(failure.GetText(), text) << line;
  }
  // For raw the value counts, not the presence: =off goes with application_aware, and --raw alone
  // is accepted.
  for (const std::string line : {"--raw=off --application_aware", "--raw"}) {
    Testing::GivenOptions given(line);
    EXPECT_FALSE(Testing::ErrorOf([&] { DiskBackupOptions{given}; })) << line;
  }
}

}  // namespace
}  // namespace CommandLine::BackupCommand
