#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "domains/disk_new_view/disk_model.h"
#include "domains/disk_new_view/disk_reckoning.h"
#include "types/disk.h"

// Walks a disk view without repeating its structure everywhere. Everything here only reads records
// that the caller keeps alive, and a helper answers from the computer it held when it was built: a
// layout that the disk manager returns into the model later is seen only after ResetFromView.
//
// Groups and spaces share one numbering, so a number names either a group or a space; lookups by ID
// test each group before its spaces. Indices count from 0. A helper without a computer, an index
// out of range and a null entry all give 0, null or false.

namespace DiskManagement {

/// Holds one computer of a view, which may be absent.
class Helper {
public:
  explicit Helper(std::shared_ptr<const Computer> computer) : Held(std::move(computer)) {}

  const std::shared_ptr<const Computer>& GetComputer() const { return Held; }
  /// Takes the model's current target.
  void ResetFromView(const DiskModel& model) { Held = model.SharedMachine(); }

private:
  std::shared_ptr<const Computer> Held;
};

/// Over the source computer of a model.
class SourceHelper : public Helper {
public:
  explicit SourceHelper(const DiskModel& model) : Helper(model.SharedMachine(Side::Source)) {}
};

/// Over the target computer of a model.
class TargetHelper : public Helper {
public:
  explicit TargetHelper(const DiskModel& model) : Helper(model.SharedMachine()) {}
};

std::size_t GetSpaceCount(const Helper& helper, std::size_t group);
std::shared_ptr<DiskGroup> GetGroup(const Helper& helper, std::size_t group);
std::shared_ptr<Space> GetSpace(const Helper& helper, std::size_t group, std::size_t space);

/// The indices of the group or space numbered `id`; a group gives space index 0.
bool FindObjectIndices(const Helper& helper, std::uint32_t id, std::size_t& group,
                       std::size_t& space);
/// Null when `id` names a group.
std::shared_ptr<Space> FindSpaceById(const Helper& helper, std::uint32_t id);
/// False when `id` names a group.
bool FindGroupIndexOfSpace(const Helper& helper, std::uint32_t id, std::size_t& group);
/// The place of the disk among the computer's disks, counted from 1.
bool GetDiskPosition(const Helper& helper, std::uint32_t id, std::uint32_t& position);
std::shared_ptr<Disk> FindDiskById(const Helper& helper, std::uint32_t id);
std::shared_ptr<Space> FindSpaceInGroup(const Helper& helper, std::size_t group, std::uint32_t id);

/// Whether a volume manager lays out the spaces, rather than a partition table. Exact texts only.
/// A space's own style is its group's, which the model tells (StyleOf, IsDynamic).
bool IsCompositeScheme(std::u16string_view scheme);
bool HasVolume(const Space& space);
bool IsUnallocatedSpace(const Space& space);
/// A volume with a file system of a known kind (HasFileSystem, disk_reckoning.h, which also
/// reckons what a space takes, uses and gives) that tells of errors in it.
bool HasFileSystemErrors(const Space& space);

/// Empty for an unallocated space.
std::u16string GetVolumeStrid(const Space& space);

}  // namespace DiskManagement
