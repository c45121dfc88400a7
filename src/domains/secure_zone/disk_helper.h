#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/model_layout.h"
#include "types/disk.h"

// Walks the machine of a model without repeating its structure everywhere. A helper holds the
// model's machine as it was when the helper was made, and keeps it, with every disk, group and
// space that it gives, alive and as it was: a layout that the disk manager returns into the model
// later is seen only after ResetFromView. Nothing here is a generated record, and nothing is
// written.
//
// Groups and spaces share one numbering, so a number names either a group or a space; lookups by ID
// test each group before its spaces. Indices count from 0. An index out of range gives 0, none or
// false.

namespace DiskManagement {

/// Holds one machine of a model.
class Helper {
public:
  explicit Helper(ModelMachine machine) : Held(std::move(machine)) {}

  const ModelMachine& GetMachine() const { return Held; }
  /// Takes the model's current target.
  void ResetFromView(const DiskModel& model) { Held = model.Layout(); }

private:
  ModelMachine Held;
};

/// Over the source machine of a model (an empty one where it has none).
class SourceHelper : public Helper {
public:
  explicit SourceHelper(const DiskModel& model) : Helper(model.Layout(Side::Source)) {}
};

/// Over the target machine of a model.
class TargetHelper : public Helper {
public:
  explicit TargetHelper(const DiskModel& model) : Helper(model.Layout()) {}
};

std::size_t GetSpaceCount(const Helper& helper, std::size_t group);
std::optional<ModelGroup> GetGroup(const Helper& helper, std::size_t group);
std::optional<ModelSpace> GetSpace(const Helper& helper, std::size_t group, std::size_t space);

/// The indices of the group or space numbered `id`; a group gives space index 0.
bool FindObjectIndices(const Helper& helper, std::uint32_t id, std::size_t& group,
                       std::size_t& space);
/// None when `id` names a group.
std::optional<ModelSpace> FindSpaceById(const Helper& helper, std::uint32_t id);
/// False when `id` names a group.
bool FindGroupIndexOfSpace(const Helper& helper, std::uint32_t id, std::size_t& group);
/// The place of the disk among the machine's disks, counted from 1.
bool GetDiskPosition(const Helper& helper, std::uint32_t id, std::uint32_t& position);
std::optional<ModelDisk> FindDiskById(const Helper& helper, std::uint32_t id);
std::optional<ModelSpace> FindSpaceInGroup(const Helper& helper, std::size_t group,
                                           std::uint32_t id);

/// Whether a volume manager lays out the spaces, rather than a partition table. Exact texts only.
/// A space's own style is its group's (ModelSpace::Style, IsDynamic).
bool IsCompositeScheme(std::u16string_view scheme);
bool HasVolume(const ModelSpace& space);
bool IsUnallocatedSpace(const ModelSpace& space);

/// Empty for an unallocated space.
std::u16string GetVolumeStrid(const ModelSpace& space);

// The same of a view's record, for the callers outside the secure zone that still walk the
// records of the view (the disk backup's estimate, the recovery's move): the zone reads none.
bool HasVolume(const Space& space);
/// A volume with a file system of a known kind (HasFileSystem, disk_reckoning.h) that tells of
/// errors in it, which the model's file system does not carry.
bool HasFileSystemErrors(const Space& space);
std::u16string GetVolumeStrid(const Space& space);

}  // namespace DiskManagement
