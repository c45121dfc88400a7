#include "base/common/format.h"
#include "commands/restore/common/common_restore_option_set.h"
#include "commands/restore/disk/disk_restore_error_codes.h"
#include "commands/restore/disk/disk_restore_option_set.h"
#include "commands/restore/smart_disk/smart_disk_restore_options.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "messages/restore_commands.h"

namespace CommandLine::RestoreCommand {
namespace {

using DiskManagement::DiskModel;
using Ids = std::vector<std::uint32_t>;

/// Works from the IDs that the patterns named in the view, which it keeps for its one machine.
class SmartDiskOptionsFacade final : public CommonOptionsFacade {
public:
  SmartDiskOptionsFacade(const CommonRestoreOptionSet& common,
                         const SmartDiskRestoreOptions& options)
    : CommonOptionsFacade(common), Options(options), Start(options.Start.Optional()) {}

  bool IsVolumeRestore(const DiskModel&) const override { return Options.Volumes.IsGiven(); }

  bool HasTarget() const override {
    return Options.TargetDisks.IsGiven() || Options.TargetVolumes.IsGiven();
  }

  void GetVolumePairs(const DiskModel& model, std::vector<SpacePair>& pairs) override {
    if (!Found.SourceSpaces)
      return;
    const Ids& sources = *Found.SourceSpaces;
    if (Found.TargetSpaces) {
      const Ids& targets = *Found.TargetSpaces;
      for (std::size_t i = 0; i < sources.size() && i < targets.size(); ++i)
        pairs.push_back({sources[i], targets[i]});
      return;
    }
    if (!Found.TargetDisks || Found.TargetDisks->empty())
      ThrowNullOptional();
    // All the volumes go to one free space, on the last target disk.
    const FoundSpace space =
        FindUnallocatedSpaceAt(model.Layout(), Found.TargetDisks->back(), Start);
    if (!space)
      throw Common::Error(
          Code::NoUnallocatedSpace,
          Format(Msg::UnallocatedSpaceNotFound,
                 Options.TargetDisks.ShownAt(Options.TargetDisks.Value().size() - 1)));
    for (const std::uint32_t source : sources)
      pairs.push_back({source, space->Id()});
  }

  std::list<DiskManagement::Object> GetSourceObjects(const DiskModel&) const override {
    std::list<DiskManagement::Object> objects;
    for (const auto& ids : {Found.SourceDisks, Found.SourceSpaces}) {
      for (const std::uint32_t id : ids.value_or(Ids{}))
        objects.push_back({.ID = id});
    }
    return objects;
  }

  void FillVolumesAutomapOptions(DiskManagement::VolumesAutomapOptions& options) const override {
    options.TargetBootMode = static_cast<std::uint32_t>(GetBootMode());
    options.UseIncrementalRollback = IsIncrementalRecovery();
    if (Options.Size.IsGiven())
      options.MinimalSize = Utils::SizeToBytes(Options.Size.Value(), SectorSize);
  }

  void MapDisks(const DiskModel&, SourceTargetMapper& mapper) const override {
    if (!Found.SourceDisks || !Found.TargetDisks)
      return;
    const Ids& sources = *Found.SourceDisks;
    const Ids& targets = *Found.TargetDisks;
    for (std::size_t i = 0; i < sources.size() && i < targets.size(); ++i) {
      mapper.MapDisk(sources[i], targets[i]);
      if (Options.PreserveMbr.IsEnabled())
        mapper.MapMbr(sources[i], targets[i]);
    }
  }

  /// A disk brings its MBR along; volumes have none of their own.
  void MapMbrDisks(const DiskModel&, SourceTargetMapper&) const override {}

  bool IsExt2ToExt3() const override { return Options.Ext2To3.IsEnabled(); }
  bool IsFat16ToFat32() const override { return Options.Fat16To32.IsEnabled(); }
  DiskManagement::NtSignatureMode GetNtSignatureMode() const override {
    return Options.ParseNTSignature();
  }
  BootMode GetBootMode() const override { return Options.ParseBootMode(); }

  void FillRestoreOptions(DiskManagement::RestoreBackupOptions& options) const override {
    Common.FillRestoreBackupOptions(options);
  }

  bool ApplyUniversalRestore(std::list<DiskManagement::DriverStorage>& storages) const override {
    bool any = false;
    for (const CommonLocationOption* option : {&Options.DriverPath, &Options.DriverLocation}) {
      if (!option->IsGiven())
        continue;
      storages.push_back({.Path = option->GetLocation().value_or(u""),
                          .Credentials = option->GetLogon(),
                          .HighPriority = false});
      any = true;
    }
    return any;
  }

  bool FillVolumeContext(DiskManagement::Context& context) const override {
    bool wrote = false;
    if (Start) {
      context.Offset = Utils::SizeToBytes(*Start, SectorSize);
      wrote = true;
    }
    if (Options.Size.IsGiven()) {
      context.Size = Utils::SizeToBytes(Options.Size.Value(), SectorSize);
      wrote = true;
    }
    if (Options.PartitionType.IsGiven() &&
        WritePartitionType(Options.PartitionType.Value().Typed(), context))
      wrote = true;
    return wrote;
  }

  void OnViewPrepared(RemoteAccess& target, const DiskModel& model) override {
    ResolvePatterns(target, model, Options, Found);
  }

  void SetSectorSize(std::uint64_t bytes) override { SectorSize = bytes; }

  std::optional<bool> GetUseRegistryDefaults() const override {
    return Common.UsesRegistryDefaults();
  }
  bool UseAllSpace() const override { return Options.UseAllSpace.IsEnabled(); }
  bool IsIncrementalRecovery() const override {
    return Options.GetIncrementalRecovery().value_or(false);
  }

private:
  const SmartDiskRestoreOptions& Options;
  PatternIds Found;
  /// --start, until the free space that holds it makes it an offset within that space.
  std::optional<Utils::Size> Start;
  std::uint64_t SectorSize = 0;
};

}  // namespace

std::unique_ptr<DiskOptionsFacade> CreateSmartDiskOptionsFacade(
    const CommonRestoreOptionSet& common, const SmartDiskRestoreOptions& options) {
  return std::make_unique<SmartDiskOptionsFacade>(common, options);
}

}  // namespace CommandLine::RestoreCommand
