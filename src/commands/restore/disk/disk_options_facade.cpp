#include "commands/restore/disk/disk_options_facade.h"

#include "commands/restore/common/common_restore_option_set.h"
#include "commands/restore/disk/disk_restore_option_set.h"
#include "commands/restore/disk/disk_selection.h"

namespace CommandLine::RestoreCommand {
namespace {

using DiskManagement::DiskModel;
using DiskManagement::Side;

/// The layouts of a model that holds its source (RequireSource).
const DiskManagement::ModelMachine& SourceOf(const DiskModel& model) {
  return model.Layout(Side::Source);
}
const DiskManagement::ModelMachine& TargetOf(const DiskModel& model) {
  return model.Layout();
}

template <typename Map>
void MapPairs(const std::vector<std::uint32_t>& sources, const std::vector<std::uint32_t>& targets,
              Map&& map) {
  for (std::size_t i = 0; i < sources.size() && i < targets.size(); ++i)
    map(sources[i], targets[i]);
}

class DiskOptionsFacadeImpl final : public CommonOptionsFacade {
public:
  DiskOptionsFacadeImpl(const CommonRestoreOptionSet& common, const DiskRestoreOptionSet& disks)
    : CommonOptionsFacade(common), Disks(disks), Start(disks.GetStart()) {}

  bool IsVolumeRestore(const DiskModel& model) const override {
    return CommandLine::IsVolumeRestore(Disks, SourceOf(model));
  }

  bool HasTarget() const override { return Disks.HasTarget(); }

  void GetVolumePairs(const DiskModel& model, std::vector<SpacePair>& pairs) override {
    GetVolumeMapping(Disks, SourceOf(model), TargetOf(model), Start, pairs);
  }

  std::list<DiskManagement::Object> GetSourceObjects(const DiskModel& model) const override {
    return ListSourceObjects(Disks, SourceOf(model));
  }

  void FillVolumesAutomapOptions(DiskManagement::VolumesAutomapOptions& options) const override {
    options.TargetBootMode = static_cast<std::uint32_t>(GetBootMode());
    options.UseIncrementalRollback = IsIncrementalRecovery();
    if (const auto size = Disks.GetSizeInBytes(SectorSize))
      options.MinimalSize = size;
  }

  void MapDisks(const DiskModel& model, SourceTargetMapper& mapper) const override {
    std::vector<std::uint32_t> sources;
    std::vector<std::uint32_t> targets;
    GetSourceDiskIds(Disks, SourceOf(model), sources);
    GetTargetDiskIds(Disks, TargetOf(model), targets);
    MapPairs(sources, targets, [&](std::uint32_t source, std::uint32_t target) {
      mapper.MapDisk(source, target);
      if (Disks.PreserveMbr())
        mapper.MapMbr(source, target);
    });
  }

  void MapMbrDisks(const DiskModel& model, SourceTargetMapper& mapper) const override {
    std::vector<std::uint32_t> sources;
    std::vector<std::uint32_t> targets;
    GetSourceMbrDiskIds(Disks, SourceOf(model), sources);
    GetTargetMbrDiskIds(Disks, TargetOf(model), targets);
    MapPairs(sources, targets,
             [&](std::uint32_t source, std::uint32_t target) { mapper.MapMbr(source, target); });
  }

  bool IsExt2ToExt3() const override { return Disks.ConvertExt2To3(); }
  bool IsFat16ToFat32() const override { return Disks.ConvertFat16To32(); }
  DiskManagement::NtSignatureMode GetNtSignatureMode() const override {
    return Disks.ParseNTSignature();
  }
  BootMode GetBootMode() const override { return Disks.ParseBootMode(); }

  void FillRestoreOptions(DiskManagement::RestoreBackupOptions& options) const override {
    Common.FillRestoreBackupOptions(options);
    if (const auto incremental = Disks.GetIncrementalRollback())
      options.UseIncrementalRestore = incremental;
  }

  bool ApplyUniversalRestore(std::list<DiskManagement::DriverStorage>& storages) const override {
    return Disks.GetUniversalRestoreLocations(storages);
  }

  bool FillVolumeContext(DiskManagement::Context& context) const override {
    return Disks.FillVolumeContext(context, Start, SectorSize);
  }

  void OnViewPrepared(RemoteAccess&, const DiskModel&) override {}

  void SetSectorSize(std::uint64_t bytes) override { SectorSize = bytes; }

  std::optional<bool> GetUseRegistryDefaults() const override {
    return Common.UsesRegistryDefaults();
  }
  bool UseAllSpace() const override { return Disks.UseAllSpace(); }
  bool IsIncrementalRecovery() const override { return Disks.UseIncrementalRollback(); }

private:
  const DiskRestoreOptionSet& Disks;
  /// --start, until the target space that holds it makes it an offset within that space.
  std::optional<Utils::Size> Start;
  std::uint64_t SectorSize = 0;
};

}  // namespace

void CommonOptionsFacade::FillDisksAutomapOptions(
    DiskManagement::DisksAutomapOptions& options) const {
  options.TargetBootMode = static_cast<std::uint32_t>(GetBootMode());
  options.UseIncrementalRollback = IsIncrementalRecovery();
}

void CommonOptionsFacade::MapVolumes(const DiskModel& model, SourceTargetMapper& mapper) {
  std::vector<SpacePair> pairs;
  GetVolumePairs(model, pairs);
  for (const SpacePair& pair : pairs)
    mapper.MapVolume(pair.Source, pair.Target);
}

std::u16string CommonOptionsFacade::GetSliceUri(RemoteAccess& target) const {
  return Common.ResolveSliceUri(target);
}

AccessManagement::Logon CommonOptionsFacade::GetLocationCredentials() const {
  return Common.GetLocationCredentials();
}

std::u16string CommonOptionsFacade::GetArchivePassword() const {
  return Common.GetArchivePassword();
}

std::unique_ptr<DiskOptionsFacade> CreateDiskOptionsFacade(const CommonRestoreOptionSet& common,
                                                           const DiskRestoreOptionSet& disks) {
  return std::make_unique<DiskOptionsFacadeImpl>(common, disks);
}

}  // namespace CommandLine::RestoreCommand
