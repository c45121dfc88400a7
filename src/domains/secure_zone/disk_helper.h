#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/model_layout.h"

// Walks the machine of a model without repeating its structure everywhere. A helper holds the
// model's machine as it was when the helper was made, and keeps it, with every disk, group and
// space that it gives, alive and as it was: a layout that the disk manager returns into the model
// later is seen only after ResetFromView. Nothing here is a generated record, and nothing is
// written.
//
// The planners walk a group by the places of its spaces; a disk, a group or a space of an ID is the
// machine's own lookup (ModelMachine::DiskOfId, GroupOfId, SpaceOfId), the one way to find one.
// Indices count from 0. An index out of range gives none or false.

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

std::optional<ModelGroup> GetGroup(const Helper& helper, std::size_t group);
std::optional<ModelSpace> GetSpace(const Helper& helper, std::size_t group, std::size_t space);

/// The index of the group that holds the space of the ID; false where the ID names a group or
/// nothing.
bool FindGroupIndexOfSpace(const Helper& helper, std::uint32_t id, std::size_t& group);
/// The space of the ID where the group of the index holds it.
std::optional<ModelSpace> FindSpaceInGroup(const Helper& helper, std::size_t group,
                                           std::uint32_t id);

/// Whether a volume manager lays out the spaces, rather than a partition table. Exact texts only.
/// A space's own style is its group's (ModelSpace::Style, IsDynamic).
bool IsCompositeScheme(std::u16string_view scheme);
bool HasVolume(const ModelSpace& space);
bool IsUnallocatedSpace(const ModelSpace& space);

/// Empty for an unallocated space.
std::u16string GetVolumeStrid(const ModelSpace& space);

}  // namespace DiskManagement
