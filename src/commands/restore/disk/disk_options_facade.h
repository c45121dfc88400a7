#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "commands/restore/common/boot_mode.h"
#include "domains/disk_new_view/disk_model.h"
#include "framework/host_api/remote_access.h"
#include "machine_lookups/disk_volume_lookup.h"
#include "types/disk.h"

namespace CommandLine {
class DiskRestoreOptionSet;
}

namespace CommandLine::RestoreCommand {

class CommonRestoreOptionSet;

using CommandLine::SpacePair;

/// What plans each mapping in the disk manager's view. The facade says what goes where, and this
/// sends it.
class SourceTargetMapper {
public:
  SourceTargetMapper() = default;
  SourceTargetMapper(const SourceTargetMapper&) = delete;
  SourceTargetMapper& operator=(const SourceTargetMapper&) = delete;
  virtual ~SourceTargetMapper() = default;

  virtual void MapVolume(std::uint32_t sourceSpaceId, std::uint32_t targetSpaceId) = 0;
  virtual void MapDisk(std::uint32_t sourceDiskId, std::uint32_t targetDiskId) = 0;
  virtual void MapMbr(std::uint32_t sourceDiskId, std::uint32_t targetDiskId) = 0;
};

/// What a disk recovery's options ask of the disk manager, as the steps of the recovery need it.
/// Each recover command that plans a view has its own, and the one who plans the view never reads
/// an option itself. A facade serves one machine: it keeps the offset and sector size that the
/// planning has found there, so it is made anew for each.
///
/// `model` is the disk manager's view: its source is the backup and its target the machine. Lookups
/// throw Common::Error for a number or a name that the view lacks.
class DiskOptionsFacade {
public:
  DiskOptionsFacade() = default;
  DiskOptionsFacade(const DiskOptionsFacade&) = delete;
  DiskOptionsFacade& operator=(const DiskOptionsFacade&) = delete;
  virtual ~DiskOptionsFacade() = default;

  /// Whether the recovery takes volumes rather than whole disks.
  virtual bool IsVolumeRestore(const DiskManagement::DiskModel& model) const = 0;
  /// Whether the user said where each object goes.
  virtual bool HasTarget() const = 0;
  /// May rewrite the offset of the new volume as one within the target space.
  virtual void GetVolumePairs(const DiskManagement::DiskModel& model,
                              std::vector<SpacePair>& pairs) = 0;
  /// What the service is to map by itself.
  virtual std::list<DiskManagement::Object> GetSourceObjects(
      const DiskManagement::DiskModel& model) const = 0;
  virtual void FillVolumesAutomapOptions(DiskManagement::VolumesAutomapOptions& options) const = 0;
  virtual void FillDisksAutomapOptions(DiskManagement::DisksAutomapOptions& options) const = 0;
  /// Each stops at the end of the shorter list, and at the first mapping that throws.
  virtual void MapVolumes(const DiskManagement::DiskModel& model, SourceTargetMapper& mapper) = 0;
  virtual void MapDisks(const DiskManagement::DiskModel& model,
                        SourceTargetMapper& mapper) const = 0;
  virtual void MapMbrDisks(const DiskManagement::DiskModel& model,
                           SourceTargetMapper& mapper) const = 0;
  virtual bool IsExt2ToExt3() const = 0;
  virtual bool IsFat16ToFat32() const = 0;
  virtual DiskManagement::NtSignatureMode GetNtSignatureMode() const = 0;
  virtual BootMode GetBootMode() const = 0;
  /// The backup to recover, as the target knows it.
  virtual std::u16string GetSliceUri(RemoteAccess& target) const = 0;
  virtual AccessManagement::Logon GetLocationCredentials() const = 0;
  virtual std::u16string GetArchivePassword() const = 0;
  virtual void FillRestoreOptions(DiskManagement::RestoreBackupOptions& options) const = 0;
  /// Appends the places to take drivers from; false if there are none.
  virtual bool ApplyUniversalRestore(std::list<DiskManagement::DriverStorage>& storages) const = 0;
  /// Writes the placement, size and type of the new volume; false if it wrote nothing.
  virtual bool FillVolumeContext(DiskManagement::Context& context) const = 0;
  /// Called once the view holds both layouts and before anything is mapped.
  virtual void OnViewPrepared(RemoteAccess& target, const DiskManagement::DiskModel& model) = 0;
  /// The backup's, for sizes and offsets given in sectors.
  virtual void SetSectorSize(std::uint64_t bytes) = 0;
  virtual std::optional<bool> GetUseRegistryDefaults() const = 0;
  virtual bool UseAllSpace() const = 0;
  virtual bool IsIncrementalRecovery() const = 0;
};

/// What the facades of the disk recoveries share: the backup that the options common to every
/// recovery name (where it is, and how it is opened), and the steps that follow from their other
/// answers alike. The set must outlive it.
class CommonOptionsFacade : public DiskOptionsFacade {
public:
  explicit CommonOptionsFacade(const CommonRestoreOptionSet& common) : Common(common) {}

  void FillDisksAutomapOptions(DiskManagement::DisksAutomapOptions& options) const final;
  void MapVolumes(const DiskManagement::DiskModel& model, SourceTargetMapper& mapper) final;

  std::u16string GetSliceUri(RemoteAccess& target) const final;
  AccessManagement::Logon GetLocationCredentials() const final;
  std::u16string GetArchivePassword() const final;

protected:
  const CommonRestoreOptionSet& Common;
};

/// The facade of "recover disk". It reads both sets, which must outlive it.
std::unique_ptr<DiskOptionsFacade> CreateDiskOptionsFacade(const CommonRestoreOptionSet& common,
                                                           const DiskRestoreOptionSet& disks);

}  // namespace CommandLine::RestoreCommand
