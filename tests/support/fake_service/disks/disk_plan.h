#pragma once

#include <cstdint>
#include <list>
#include <optional>
#include <string>
#include <vector>

#include "interfaces/disk.h"
#include "tests/support/fake_service/disks/disk_layout.h"

// How the fake disk manager plans each change into a view, apart from the service that answers
// with it: the service, and a test that needs the answer that the service would give, plan by
// these alone.

namespace Fake {

/// The first ID of a view's groups and spaces before any change, what each change adds to it, and
/// the first of a source read from a backup.
inline constexpr std::uint32_t TargetBase = 100;
inline constexpr std::uint32_t RenumberStep = 100;
inline constexpr std::uint32_t SourceBase = 10000;

/// A view as the disk manager keeps it: the target's layout with what is planned on it.
struct PlannedView {
  DiskLayout Target;
  std::uint32_t Base = TargetBase;
  std::optional<DiskLayout> Source;
  DiskManagement::ComputerIdentifier TargetIdentifier;
  DiskManagement::ComputerIdentifier SourceIdentifier;
  std::string Script;
  /// What it read of the source's encryption, as it answered it.
  Schema::Bytes CryptoInformation;
};

/// The view of the ID as the disk manager answers it.
DiskManagement::View ViewOf(std::uint32_t id, const PlannedView& open);

// Each plans its change into the view and returns the line that the plan gains, without adding
// it; `renumbering` is what the change will add to the first ID of the target's groups and spaces,
// which the IDs that it answers already count. They throw as DiskLayout does, and may have changed
// the view when they do.

std::string PlanSource(PlannedView& open, const DiskLayout& backup,
                       const DiskManagement::ComputerIdentifier& identifier);
std::string PlanApply(PlannedView& open, DiskManagement::Context& context,
                      std::uint32_t renumbering);
std::string PlanCopyDisk(PlannedView& open, std::uint32_t sourceDiskId, std::uint32_t targetDiskId,
                         const DiskManagement::CopyDiskOptions& options);
std::string PlanDelete(PlannedView& open, std::uint32_t spaceId);
std::string PlanConvertDisk(PlannedView& open, const DiskManagement::Object& disk,
                            const DiskManagement::ConvertDiskOptions& options);
/// Lays each volume asked into the space of the target that matches it, as a Context of code 0
/// does, and tells in each checkpoint what it made there. Unless the options allow a volume of the
/// target to be written over, that space is free room that holds the volume whole and the minimal
/// size asked, and the mapping throws DiskLayout::NotFoundCode where the target has none.
std::string PlanAutomapVolumes(PlannedView& open, std::uint32_t viewId,
                               const std::list<DiskManagement::Object>& sources,
                               const DiskManagement::VolumesAutomapOptions& options,
                               std::vector<DiskManagement::Checkpoint>& checkpoints,
                               std::uint32_t renumbering);
/// Matches each disk asked with the target's disk of its number, and writes the mapping into the
/// view's plan; it changes no disk of the layout.
std::string PlanAutomapDisks(PlannedView& open, const std::list<DiskManagement::Object>& sources,
                             std::vector<DiskManagement::Checkpoint>& checkpoints);

/// Adds the line to the plan, and renumbers the target after a change that plans into it.
void AddLine(PlannedView& open, const std::string& line, std::uint32_t renumbering);

/// The ID of the disk, or of the volume's space, of the strid; throws DiskLayout::NotFoundCode.
std::uint32_t FindObject(const DiskManagement::Computer& computer, const std::u16string& strid);
/// The strid of the disk, or of the volume of the space, of the ID.
std::u16string FindStrid(const DiskManagement::Computer& computer, std::uint32_t id);
/// The disk of the strid or the number.
const DiskManagement::Disk* FindDisk(const DiskManagement::Computer& computer,
                                     std::u16string_view pattern);
/// The spaces with a volume on the disk, in order.
std::vector<std::shared_ptr<DiskManagement::Space>> VolumesOn(
    const DiskManagement::Computer& computer, std::uint32_t diskId);

}  // namespace Fake
